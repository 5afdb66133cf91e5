#pragma once
// The consolation reward after a loss: a fifth of the dearest upgrade price, paid after a rewarded
// video (AdFail when none can be shown). Panel = child 0. Once paid, onPaid runs (the lose screen then
// leads back to the playground).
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

  void ShowLoseReward();
  void GetReward();
  bool Offered() const { return offered_; }

 private:
  bool offered_ = false;  // shown and not yet paid
};
