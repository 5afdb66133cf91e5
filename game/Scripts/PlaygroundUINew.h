#pragma once
// The least of the main UI's screen swap that battles need: the playground screen gives way to the
// battle screen on Battle and comes back on EndBattle. It tells the screen owner when a fight begins
// and ends, from which `draggable` follows (true in a battle's ready phase: the camera may be turned).
#include "Observer/SubjectNew.h"

namespace eng {
class SceneObject;
}

class PlaygroundUINew : public eng::Behaviour, public IObserverNew {
 public:
  SubjectNew* battleBtn = nullptr;
  SubjectNew* loseScreen = nullptr;
  SubjectNew* cancelButton = nullptr;
  SubjectNew* gameValues = nullptr;
  SubjectNew* attackButton = nullptr;  // Begin: the fight starts
  eng::SceneObject* playgroundUI = nullptr;
  eng::SceneObject* battleUI = nullptr;

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  bool subscribed_ = false;
};
