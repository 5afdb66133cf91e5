/*
 * Keeps an interstitial loaded ahead of need: registration starts a load, and a close or a failed
 * show starts the next. ShowAd shows an ad that is ready and otherwise only sees that a load is
 * under way; the request itself is not remembered. adIsLoading and adIsShowing are set before the
 * network calls and cleared from the event handlers.
 */
#include "AdModule/Scripts/Ads/MediationAdInter.h"

#include "scene/World.h"

void MediationAdInter::RegistEvents() {
  auto* sdk = Sdk();
  if (!sdk) return;
  Unregister();
  auto& ev = sdk->Events(eng::AdKind::Interstitial);
  On(ev.loaded, [this](const eng::AdInfo& i) { OnlLoaded(i); });
  On(ev.loadFailed, [this](const eng::AdInfo& e) { OnAdLoadFailed(e); });
  On(ev.impression, [](const eng::AdInfo&) {});
  On(ev.showFailed, [this](const eng::AdInfo& i, const eng::AdInfo& e) { OnAdShowFailed(i, e); });
  On(ev.clicked, [](const eng::AdInfo&) {});
  On(ev.closed, [this](const eng::AdInfo& i) { OnAdClosed(i); });
  On(ev.oneLayerLoadFailed, [](const eng::AdInfo&) {});
  LoadAd();
}

void MediationAdInter::LoadAd() {
  if (adIsLoading) {
    GetWorld().GetLog().Info("Inter ad is loading");
    return;
  }
  auto* sdk = Sdk();
  if (!sdk || !Registered()) return;  // no network, or its initialisation failed: stay idle
  adIsLoading = true;
  sdk->LoadInterstitial(adid);
}

void MediationAdInter::ShowAd() {
  if (adIsShowing) return;
  // Removed ads stop the show, not the loading: LoadAd does not look at "removeAds".
  if (AdsRemoved(GetWorld())) return;
  auto* sdk = Sdk();
  if (!sdk || !sdk->IsReady(eng::AdKind::Interstitial, adid)) {
    LoadAd();
    return;
  }
  GetWorld().GetLog().Info("Showing mediation interstitial ad.");
  adIsShowing = true;
  sdk->Show(eng::AdKind::Interstitial, adid, "");
}

void MediationAdInter::OnlLoaded(const eng::AdInfo&) {
  adIsLoading = false;
  adLoadFailedCnt = 0;
  GetWorld().GetLog().Info("[AdLog] Mediation onInterstitialAdLoad");
}

void MediationAdInter::OnAdLoadFailed(const eng::AdInfo& error) {
  GetWorld().GetLog().Info("[AdLog] Mediation onAdLoadFail");
  PrintErrorLog(error);
  ReloadWithBackoff(3, "LoadAd", [this] { LoadAd(); });
}

void MediationAdInter::OnAdShowFailed(const eng::AdInfo&, const eng::AdInfo&) {
  // Runs while adIsShowing is still set, so a ShowAd made from inside this callback returns at
  // once.
  Fire(adShowFailed);
  adIsShowing = false;
  LoadAd();
}

void MediationAdInter::OnAdClosed(const eng::AdInfo&) {
  // Cleared before the callback fires, so a ShowAd made from inside it gets past the showing
  // check.
  adIsShowing = false;
  LoadAd();
  Fire(adClosed);
}
