/*
 * Adds interstitial handling to MediationAdBase: the overrides start loads and shows, and the
 * event handlers settle the inherited loading and showing flags.
 */
#pragma once
// The interstitial placement.
#include "AdModule/Scripts/Ads/MediationAdBase.h"

class MediationAdInter : public MediationAdBase {
 public:
  void RegistEvents() override;
  void LoadAd() override;
  void ShowAd() override;

  void OnlLoaded(const eng::AdInfo& info);
  void OnAdLoadFailed(const eng::AdInfo& error);
  void OnAdShowFailed(const eng::AdInfo& info, const eng::AdInfo& error);
  void OnAdClosed(const eng::AdInfo& info);
};
