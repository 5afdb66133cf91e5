#pragma once
// The consolation reward after a loss: a fifth of the dearest upgrade price, but never more than half
// of what a first win against the same opponent pays, paid after a rewarded video (AdFail when none can be
// shown). Panel = child 0. Once paid, onPaid runs (the lose screen then leads back to the playground).
#include <functional>

#include "Observer/SubjectNew.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

class LoseReward : public SubjectNew {
 public:
  eng::UiText* rewardText = nullptr;
  eng::SceneObject* canvas = nullptr;
  float reward = 0;
  std::function<void()> onPaid;

  // The largest of the three next upgrade prices (as floats) over 5.
  static float ConsolationReward(double speedPrice, double monsterPrice, double incomePrice);
  // A loss pays less than a win: at most this share of a first win (WinReward at a streak of 1).
  static constexpr double kShareOfAWin = 0.5;
  static float Consolation(float fromPrices, double firstWin);

  void ShowLoseReward();
  void GetReward();
  bool Offered() const { return offered_; }

 private:
  bool offered_ = false;  // shown and not yet paid
};
