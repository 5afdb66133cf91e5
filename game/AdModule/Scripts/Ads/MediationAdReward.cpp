/*
 * Takes a rewarded video from load to payment. The reward event only sets rewardSuccess, and the
 * close event pays through GetReward, so the game is paid once the video has closed. A close or a
 * failed show also starts the next load. The callbacks must be in place before ShowAd, which is
 * the order MediationAdsManager::ShowAds keeps.
 */
#include "AdModule/Scripts/Ads/MediationAdReward.h"

#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "AdModule/Scripts/Ads/WaitUI.h"
#include "scene/World.h"

void MediationAdReward::RegistEvents() {
  auto* sdk = Sdk();
  if (!sdk) return;
  Unregister();
  auto& ev = sdk->Events(eng::AdKind::Rewarded);
  On(ev.loaded, [this](const eng::AdInfo& i) { OnlLoaded(i); });
  On(ev.loadFailed, [this](const eng::AdInfo& e) { OnAdLoadFailed(e); });
  On(ev.impression, [](const eng::AdInfo&) {});
  On(ev.showFailed, [this](const eng::AdInfo& i, const eng::AdInfo& e) { OnAdShowFailed(i, e); });
  On(ev.clicked, [](const eng::AdInfo&) {});
  On(ev.closed, [this](const eng::AdInfo& i) { OnAdClosed(i); });
  On(ev.reward, [this](const eng::AdInfo& i) { OnAdReward(i); });
  On(ev.oneLayerLoadFailed, [](const eng::AdInfo&) {});
  LoadAd();
}

void MediationAdReward::LoadAd() {
  if (adIsLoading) return;
  auto* sdk = Sdk();
  if (!sdk || !Registered()) return;  // no network, or its initialisation failed: stay idle
  adIsLoading = true;
  sdk->LoadRewarded(adid);
}

bool MediationAdReward::IsReadyToShow() const {
  auto* sdk = Sdk();
  return !adIsShowing && sdk && sdk->IsReady(eng::AdKind::Rewarded, adid);
}

void MediationAdReward::ShowAd() {
  if (adIsShowing) return;
  auto* sdk = Sdk();
  if (sdk && sdk->IsReady(eng::AdKind::Rewarded, adid)) {
    GetWorld().GetLog().Info("Developer show video....");
    // Set before Show, so that a close or failure reported during the call can clear it again.
    adIsShowing = true;
    sdk->Show(eng::AdKind::Rewarded, adid, "");
    return;
  }
  // Returns at once if a load is already running, so pressing repeatedly renews the tip without
  // stacking requests.
  LoadAd();
  if (WaitUI::instance) WaitUI::instance->ShowTip();
}

void MediationAdReward::GetReward() {
  // Fire empties adShowSucceed, so a second call pays nothing until a new callback is set.
  Fire(adShowSucceed);
}

void MediationAdReward::OnlLoaded(const eng::AdInfo&) {
  GetWorld().GetLog().Info("[AdLog] Mediation onRewardAdLoad");
  adIsLoading = false;
  adLoadFailedCnt = 0;
}

void MediationAdReward::OnAdLoadFailed(const eng::AdInfo& error) {
  GetWorld().GetLog().Info("[AdLog] Mediation onRewardAdLoadFail");
  PrintErrorLog(error);
  // The cap of 2 keeps retries short: 2 seconds after the first failure and 4 after later ones,
  // where the banner and interstitial go up to 8.
  ReloadWithBackoff(2, "LoadAd", [this] { LoadAd(); });
}

void MediationAdReward::OnAdShowFailed(const eng::AdInfo&, const eng::AdInfo&) {
  adIsShowing = false;
  LoadAd();
  // The player pressed for a video that never came: say so, as when none was ready.
  if (WaitUI::instance) WaitUI::instance->ShowTip();
}

void MediationAdReward::OnAdReward(const eng::AdInfo&) {
  // OnAdClosed reads and clears this, so the reward has to be reported before the close.
  rewardSuccess = true;
}

void MediationAdReward::OnAdClosed(const eng::AdInfo&) {
  adIsShowing = false;
  Fire(adClosed);
  if (rewardSuccess) {
    // Cleared before paying, so the flag cannot carry over to the next video, even if the callback
    // asks for one.
    rewardSuccess = false;
    GetReward();
  }
  LoadAd();
}
