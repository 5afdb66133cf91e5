#pragma once
// The win screen (panel = child 0): shown 1.5 s after a win with what the win pays (seconds of the
// field's income, more the longer the run of wins); collecting pays it (or three times after a
// rewarded video), moves to the next battle and starts it.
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
// What the fighters on the field earn per second (the income loop pays it x 2 every 2 s).
double FieldIncomePerSecond(const eng::World& world);
// Seconds of the field's income a win pays: kWinSecondsFirst for the first win in a row, kWinSecondsStep
// more for each further one, at most kWinSecondsMost.
inline constexpr double kWinSecondsFirst = 45, kWinSecondsStep = 9, kWinSecondsMost = 90;
double WinRewardSeconds(int winStreak);
// What a win pays: WinRewardSeconds of `incomePerSecond`, never under the enemy's own reward.
double WinReward(double enemyReward, double incomePerSecond, int winStreak);
// What the battle just won pays (the enemy fought, the field now, the battle field's streak); 0 without
// a battle field.
double CurrentEnemyReward();
// currentBattle += 1 (battles are numbered on without end, kept below kLastBattle).
void NextBattle(eng::World& world);

class CancelButtonNew;

class WinScreenNew : public SubjectNew, public IObserverNew {
 public:
  CancelButtonNew* cancelButton = nullptr;  // the battle's way back to the field
  SubjectNew* battlefield = nullptr;
  eng::UiText* coinText = nullptr;
  eng::SceneObject* canvasParent = nullptr;
  float reward = 0;  // Amount() as a float

  void GetCoin();
  void GetX3Coin();
  // Pays the win as Collect does and moves on to the next battle, but returns to the field (through
  // the battle's cancel) instead of starting it.
  void CollectAndLeave();
  // A win waits to be collected (the panel is shown or about to be).
  bool Pending() const { return pending_; }
  // What the win waiting to be collected pays, fixed when it was won.
  double Amount() const { return amount_; }

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  eng::Task ShowPanel();
  void Collect(double amount);
  void Panel(bool on);
  bool subscribed_ = false;
  bool pending_ = false;
  double amount_ = 0;
};
