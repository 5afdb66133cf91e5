#pragma once
// The game's one door to advertising: banner, interstitial and rewarded video. It applies no pacing;
// callers check interDelay and "removeAds" themselves (the placements also refuse interstitials and
// banners when "removeAds" is 1). A singleton that survives scene loads; a later copy destroys its
// own object.
#include <functional>

#include "scene/Behaviour.h"

class AdsManager : public eng::Behaviour {
 public:
  static AdsManager* instance;
  static inline AdsManager*& Instance = instance;  // the same slot, by its other name

  void OnCreated() override;

  void ShowBanner();
  void HideBanner();
  // Logs "Show Inter Ad" and asks the interstitial placement to show (or to load, if none is ready).
  void ShowInterAd();
  // Shows rewarded placement `index` (the game uses 0). skippedVideo fires on every close, then
  // finishVideo once if the video paid its reward; failedVideo never fires. With no video ready
  // nothing fires: the waiting tip shows and a load starts.
  // After a video's reward is paid, rewardPaid runs (the game commits its save at once then).
  void ShowRewardAd(int index, std::function<void()> finishVideo, std::function<void()> failedVideo = nullptr,
                    std::function<void()> skippedVideo = nullptr);
  // A rewarded video of placement `index` can be shown now (loaded, none showing). When false the
  // caller may announce AdFail.
  bool CanShowRewardAd(int index = 0) const;
  // For an offer that found no video to show: asks placement `index` with nothing to pay, so that it
  // starts a load and shows the waiting tip; does nothing while one of its videos is on screen (its
  // pending reward is kept).
  void AskForRewardAd(int index = 0);
  // A video of rewarded placement `index` is on screen.
  bool RewardAdShowing(int index = 0) const;

  std::function<void()> rewardPaid;
};
