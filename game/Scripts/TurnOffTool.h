#pragma once
// The flame effects of a fighter model. Enabling it (on the playground) switches every flame off,
// and nothing lights them while it stays enabled: the battle field disables it first and then drives
// the flames from the power gauge.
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

 private:
  void AllOff();
};
