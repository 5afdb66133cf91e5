/*
 * Passes advertising requests on to the placements held by MediationAdsManager, looking that
 * singleton up on each call instead of keeping a pointer. Without a manager, or with the wanted
 * placement unset, nothing is shown. The one thing added on the way is a wrapper round the finish
 * callback that also runs rewardPaid.
 */
#include "AdModule/Scripts/Ads/AdsManager.h"

#include <utility>

#include "AdModule/Scripts/Ads/MediationAdBanner.h"
#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "scene/World.h"

AdsManager* AdsManager::instance = nullptr;

void AdsManager::OnCreated() {
  ClaimSoleInstance(instance);
}

void AdsManager::ShowBanner() {
  if (auto* m = MediationAdsManager::instance; m && m->adBanner) m->adBanner->ShowBanner();
}

void AdsManager::HideBanner() {
  if (auto* m = MediationAdsManager::instance; m && m->adBanner) m->adBanner->HideBanner();
}

void AdsManager::ShowInterAd() {
  GetWorld().GetLog().Info("Show Inter Ad");
  if (auto* m = MediationAdsManager::instance; m && m->adInter) m->adInter->ShowAd();
}

void AdsManager::ShowRewardAd(int index, std::function<void()> finishVideo, std::function<void()> failedVideo,
                              std::function<void()> skippedVideo) {
  if (auto* m = MediationAdsManager::instance) {
    std::function<void()> paid;
    // An empty finishVideo gets no wrapper, so a request with nothing to pay, as from
    // AskForRewardAd, never runs rewardPaid.
    if (finishVideo)
      paid = [finish = std::move(finishVideo)] {
        finish();
        // Runs after finish, so rewardPaid sees what finish has granted. The lambda looks the
        // instance up again and does not rely on this object still existing.
        if (AdsManager* ads = AdsManager::instance; ads && ads->rewardPaid) ads->rewardPaid();
      };
    m->ShowAds(index, std::move(paid), std::move(failedVideo), std::move(skippedVideo));
  } else
    GetWorld().GetLog().Warning("[AdLog] no MediationAdsManager: rewarded video unavailable");
}

bool AdsManager::CanShowRewardAd(int index) const {
  auto* m = MediationAdsManager::instance;
  return m && m->CanShowAds(index);
}

void AdsManager::AskForRewardAd(int index) {
  // ShowRewardAd replaces the placement's callbacks, so asking while a video is up would drop the
  // reward callback it still has to fire.
  if (!RewardAdShowing(index)) ShowRewardAd(index, nullptr);
}

bool AdsManager::RewardAdShowing(int index) const {
  auto* m = MediationAdsManager::instance;
  if (!m || index < 0 || index >= static_cast<int>(m->adRewards.size()) || !m->adRewards[index]) return false;
  return m->adRewards[index]->adIsShowing;
}
