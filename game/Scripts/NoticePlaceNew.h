#pragma once
// Keeps a notice (a strip that takes no presses, anchored at its canvas's centre) off what the player
// reads and presses: every frame it is shown it stands at the first of its heights where it covers
// no button that would take a press and no screen's title, or at the first height when none is clear.
#include <vector>

#include "scene/Behaviour.h"

class NoticePlaceNew : public eng::Behaviour {
 public:
  std::vector<float> heights;  // canvas units above the centre, in order of preference

  void OnEnabled() override { Place(); }
  void OnFrame() override { Place(); }
  // Where it stands now (one of `heights`).
  float Height() const;

 private:
  void Place();
  bool Clear() const;
};
