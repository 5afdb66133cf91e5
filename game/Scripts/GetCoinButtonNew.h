#pragma once
// The free-coins button: a rewarded video pays two minutes of the field's income (at least
// kMinimum). AdFail when no video can be shown.
#include <cstdint>

#include "Classes/NumberFormat.h"
#include "Observer/SubjectNew.h"

namespace eng {
class UiButton;
class UiText;
}  // namespace eng
class NewRewardNew;

class GetCoinButtonNew : public SubjectNew {
 public:
  static constexpr double kMinimum = 250;
  static constexpr double kIncomeSeconds = 120;

  eng::UiButton* button = nullptr;  // default: the one on this object
  eng::UiText* amountText = nullptr;
  NewRewardNew* newReward = nullptr;  // none: gold is paid directly

  // What a video pays now: the income per second of the fighters on the field x kIncomeSeconds.
  double Amount() const;
  // False, with AdFail, when no video can be shown.
  bool OnClick();

  void OnCreated() override;
  void OnFrame() override;

 private:
  struct AmountSeen {
    uint64_t activity = 0, tags = 0, incomes = 0;
    bool operator==(const AmountSeen&) const = default;
  };
  FormattedNumber amountLabel_;
  double amount_ = 0;  // Amount() when amountSeen_ was taken
  AmountSeen amountSeen_;
  bool amountKnown_ = false;
};
