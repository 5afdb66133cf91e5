#pragma once
// The free-coins button: a rewarded video pays two minutes of the field's income (at least
// kMinimum). AdFail when no video can be shown. After a paid video the offer rests for a while (setting
// "offers.freeCoinsCooldownSeconds", in seconds of play): meanwhile the button is dimmed, says how long,
// and a tap does nothing.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

#include "Classes/NumberFormat.h"
#include "Observer/SubjectNew.h"

namespace eng {
class UiButton;
class UiImage;
class UiText;
class World;
}  // namespace eng
class NewRewardNew;

class GetCoinButtonNew : public SubjectNew {
 public:
  static constexpr double kMinimum = 250;
  static constexpr double kIncomeSeconds = 120;
  static constexpr float kDefaultCooldown = 300.f;
  static constexpr const char* kLastVideoKey = "freeCoinsPlayTime";  // playTime of the last paid video

  eng::UiButton* button = nullptr;  // default: the one on this object
  eng::UiImage* image = nullptr;    // default: the one on this object; dimmed while the offer rests
  eng::UiText* amountText = nullptr;
  eng::UiText* offerText = nullptr;   // "AD", or the time until the offer is back
  NewRewardNew* newReward = nullptr;  // none: gold is paid directly
  glm::vec4 normalColour{0.95f, 0.72f, 0.12f, 1.f};
  glm::vec4 restingColour{0.55f, 0.55f, 0.55f, 1.f};

  // Seconds of play until the offer is back (0: it is offered now).
  static float CooldownLeft(eng::World& world);
  static float CooldownSeconds(eng::World& world);

  // What a video pays now: the income per second of the fighters on the field x kIncomeSeconds.
  double Amount() const;
  // False, with AdFail, when no video can be shown; false alone while the offer rests.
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
  int offerSeconds_ = -1;  // the wait the offer label was made for (0: "AD")
};
