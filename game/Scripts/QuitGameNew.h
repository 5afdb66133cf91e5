#pragma once
// Quits the app 0.3 s of game time after a click. Put it on an object that stays active: the pending
// quit ends with its object.
#include "scene/Behaviour.h"

class QuitGameNew : public eng::Behaviour {
 public:
  static constexpr float kDelay = 0.3f;

  // A second click while the quit is pending changes nothing.
  void OnClick();
  bool Quitting() const { return IsCallPending("Quit"); }
};
