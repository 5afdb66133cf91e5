#pragma once
// The level number floating over a fighter, so its level never depends on colour alone.
#include "scene/Behaviour.h"

namespace eng {
class WorldText;
}
class MonsterNew;

class LevelTagNew : public eng::Behaviour {
 public:
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // The level it shows, and the call its fighter makes when its level is another: the tag rests
  // on the frames in between.
  int Shown() const { return shown_; }
  void LevelChanged() { ResumeFrames(); }

 private:
  eng::WorldText* text_ = nullptr;
  MonsterNew* monster_ = nullptr;
  int shown_ = -1;
};
