#pragma once
// The flame effects of a fighter model. While enabled (on the playground) it keeps every flame off;
// the battle field disables it and drives the flames from the power gauge.
#include <vector>

#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
}

class TurnOffTool : public eng::Behaviour {
 public:
  std::vector<eng::SceneObject*> fire1s;  // shown above gauge 0.4
  std::vector<eng::SceneObject*> fire2s;  // shown above gauge 0.8

  void OnEnabled() override;
  void OnFrame() override;

 private:
  void AllOff();
};
