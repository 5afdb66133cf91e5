#pragma once
// The lose screen (panel = child 0): shown 1.5 s after a loss, or at once collected on a cancel; both
// buttons go back to the playground (EndBattle) and pay nothing.
#include "Observer/SubjectNew.h"
#include "time/Task.h"

class LoseReward;

namespace eng {
class SceneObject;
}

class LoseScreenNew : public SubjectNew, public IObserverNew {
 public:
  SubjectNew* battlefield = nullptr;
  SubjectNew* cancelButton = nullptr;
  eng::SceneObject* canvasParent = nullptr;
  eng::SceneObject* plgUI = nullptr;
  LoseReward* loseReward = nullptr;  // offered with the panel after a loss

  void GetCoin();
  void GetX3Coin();

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  eng::Task ShowPanel();
  void Leave();
  bool subscribed_ = false;
};
