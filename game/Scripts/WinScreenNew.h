#pragma once
// The win screen (panel = child 0): shown 1.5 s after a win with the enemy's reward; collecting pays
// it (or three times after a rewarded video), moves to the next battle and starts it.
#include <string>

#include "Observer/SubjectNew.h"
#include "time/Task.h"

namespace eng {
class SceneObject;
class UiText;
class World;
}  // namespace eng

// Pays a battle reward into the player's gold (the reward collection's least: gold and a log line).
void AddReward(eng::World& world, double amount);
// The enemy record of the current battle's reward, kept within the enemy list; 0 without tables.
double CurrentEnemyReward();
// currentBattle += 1, kept within the enemy list: after the last enemy the last one is fought again.
void NextBattle(eng::World& world);

class CancelButtonNew;

class WinScreenNew : public SubjectNew, public IObserverNew {
 public:
  CancelButtonNew* cancelButton = nullptr;  // the battle's way back to the field
  SubjectNew* battlefield = nullptr;
  eng::UiText* coinText = nullptr;
  eng::SceneObject* canvasParent = nullptr;
  float reward = 0;

  void GetCoin();
  void GetX3Coin();
  // Pays the win as Collect does and moves on to the next battle, but returns to the field (through
  // the battle's cancel) instead of starting it.
  void CollectAndLeave();
  // A win waits to be collected (the panel is shown or about to be).
  bool Pending() const { return pending_; }

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  eng::Task ShowPanel();
  void Collect(double amount);
  void Panel(bool on);
  bool subscribed_ = false;
  bool pending_ = false;
};
