/*
 * Starts the ad network and brings the placements to life when it answers. OnCreated settles which
 * copy is the singleton, OnFirstRun of that copy subscribes and calls Initialize, and OnInitFinish
 * makes the placements subscribe and load. Until then they are unregistered and their load methods
 * send no request. Rewarded placements are reached by index, with a null entry treated as absent.
 */
#include "AdModule/Scripts/Ads/MediationAdsManager.h"

#include "AdModule/Scripts/Ads/MediationAdBanner.h"
#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdSplash.h"
#include "scene/World.h"

MediationAdsManager* MediationAdsManager::instance = nullptr;

void MediationAdsManager::OnCreated() {
  duplicate_ = !ClaimSoleInstance(instance);
}

void MediationAdsManager::OnDestroyed() {
  // The handler captures this, so it is dropped together with the object.
  initSubscription_.Reset();
}

void MediationAdsManager::OnFirstRun() {
  // Keeps a duplicate from initialising the network a second time.
  if (duplicate_) return;
  auto* sdk = GetWorld().GetService<eng::AdMediation>();
  if (!sdk) {
    GetWorld().GetLog().Warning("[AdLog] no ad network installed: ads are off");
    return;
  }
  // Subscribed before Initialize, so an answer given during that call is not missed.
  initSubscription_ = sdk->initFinished.Subscribe([this](bool ok) { OnInitFinish(ok); });
  sdk->Initialize(AppId);
}

void MediationAdsManager::OnInitFinish(bool success) {
  if (!success) {
    GetWorld().GetLog().Info("[AdLog] Mediation sdk initFailed");
    return;
  }
  GetWorld().GetLog().Info("[AdLog] Mediation sdk initSuccess");
  if (adInter) adInter->RegistEvents();
  for (auto* r : adRewards)
    if (r) r->RegistEvents();
  // The banner loads (and then shows itself) unless ads were bought off.
  if (adBanner && !MediationAdBase::AdsRemoved(GetWorld())) adBanner->RegistEvents();
}

void MediationAdsManager::ShowAds(int index, std::function<void()> finishVideo,
                                  std::function<void()> failedVideo, std::function<void()> skippedVideo) {
  GetWorld().GetLog().Info("[AdLog] Mediation rewardIndex = " + std::to_string(index));
  if (index < 0 || index >= static_cast<int>(adRewards.size()) || !adRewards[index]) {
    GetWorld().GetLog().Warning("[AdLog] no rewarded placement " + std::to_string(index));
    return;
  }
  MediationAdReward* ad = adRewards[index];
  // All three are replaced on each request, empty ones included, so a callback left over from an
  // earlier request cannot fire for this one. They are set before ShowAd so that events raised
  // during it find them.
  ad->adShowSucceed = std::move(finishVideo);
  ad->adShowFailed = std::move(failedVideo);
  ad->adClosed = std::move(skippedVideo);
  ad->ShowAd();
}

bool MediationAdsManager::CanShowAds(int index) const {
  if (index < 0 || index >= static_cast<int>(adRewards.size()) || !adRewards[index]) return false;
  return adRewards[index]->IsReadyToShow();
}
