#pragma once
// The quit confirmation: the back key (Escape on the desktop) opens its panel, the first child of its
// object, once the screens over the field have had it (the topmost one closes first; nothing opens
// behind a full-screen ad); the back key again, or Close, hides it. It draws over every other screen.
// The panel's quit button is wired to QuitGameNew. Opened over a fight, it holds the fight still (the
// world's time scale at 0) until it closes or the player quits, then the fight goes on at the scale it
// had.
#include "scene/Behaviour.h"

class QuitScreenNew : public eng::Behaviour {
 public:
  void Open();
  void Close();
  bool IsOpen() const;
  bool HoldsFight() const { return holdsFight_; }
  // Lets a held fight run again (quitting waits on game time).
  void ResumeFight();

  void OnFrame() override;
  void OnDestroyed() override { ResumeFight(); }

 private:
  bool holdsFight_ = false;
  float resumeScale_ = 1.f;
};
