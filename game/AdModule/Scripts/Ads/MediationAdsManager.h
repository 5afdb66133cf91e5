#pragma once
// Initialises the ad network with AppId and owns the placements. A singleton that survives scene
// loads; a later copy destroys its own object.
#include <functional>
#include <string>
#include <vector>

#include "ads/AdMediation.h"
#include "scene/Behaviour.h"

class MediationAdSplash;
class MediationAdBanner;
class MediationAdInter;
class MediationAdReward;

class MediationAdsManager : public eng::Behaviour {
 public:
  static MediationAdsManager* instance;
  static inline MediationAdsManager*& Instance = instance;  // the same slot, by its other name

  std::string AppId;
  MediationAdSplash* adSplash = nullptr;
  MediationAdBanner* adBanner = nullptr;
  MediationAdInter* adInter = nullptr;
  std::vector<MediationAdReward*> adRewards;  // ShowAds' index selects one

  void OnCreated() override;
  void OnFirstRun() override;
  void OnDestroyed() override;

  void OnInitFinish(bool success);
  void ShowAds(int index, std::function<void()> finishVideo, std::function<void()> failedVideo,
               std::function<void()> skippedVideo);
  // Rewarded placement `index` exists, shows nothing and has a video loaded.
  bool CanShowAds(int index) const;
  bool IsDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
  eng::AdSubscription initSubscription_;
};
