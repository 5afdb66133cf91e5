#pragma once
// A rewarded-video placement. On close: the skipped callback (adClosed) fires first, then, if the
// network reported the reward for this video, the finished one (adShowSucceed). With no video
// ready, ShowAd starts a load and shows the waiting tip (WaitUI); a video that fails to show shows
// the tip too. Neither fires a callback.
#include "AdModule/Scripts/Ads/MediationAdBase.h"

class MediationAdReward : public MediationAdBase {
 public:
  bool rewardSuccess = false;  // the network reported the reward for the video now showing

  void RegistEvents() override;
  void LoadAd() override;
  void ShowAd() override;
  void GetReward();
  // A video is loaded and none of this placement is showing.
  bool IsReadyToShow() const;

  void OnlLoaded(const eng::AdInfo& info);
  void OnAdLoadFailed(const eng::AdInfo& error);
  void OnAdShowFailed(const eng::AdInfo& info, const eng::AdInfo& error);
  void OnAdClosed(const eng::AdInfo& info);
  void OnAdReward(const eng::AdInfo& info);
};
