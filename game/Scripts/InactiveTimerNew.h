#pragma once
// A short "Ad in 3" countdown over the playground in the last seconds before an inactivity
// interstitial (20 s without a touch, once 30 s have passed since the last one). Never shown when
// "removeAds" is 1: then no interstitial comes.
#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng

class InactiveTimerNew : public eng::Behaviour {
 public:
  static constexpr float kIdleSeconds = 20.f;  // GameValuesNew's inactivity limit
  static constexpr float kAdSpacing = 30.f;    // its least time between two interstitials
  static constexpr float kWarnSeconds = 3.f;

  eng::SceneObject* notice = nullptr;  // hidden while no interstitial is near
  eng::UiText* label = nullptr;

  // Seconds until the inactivity interstitial, or a negative number when none is coming.
  static float SecondsToAd();
  bool NoticeShown() const;

  void OnFrame() override;
};
