/*
 * Carries the banner from registration to display: RegistEvents subscribes and loads, the loaded
 * event calls ShowBanner, and a failed load schedules another. shown_ records a show that has not
 * been withdrawn since, which lets OnFrame hide the banner once when ads are removed.
 */
#include "AdModule/Scripts/Ads/MediationAdBanner.h"

#include "scene/World.h"

void MediationAdBanner::RegistEvents() {
  auto* sdk = Sdk();
  if (!sdk) return;
  // Drops earlier subscriptions, so registering twice does not handle each event twice.
  Unregister();
  extra = eng::BannerSettings{false, 0, 0, 320, 50, eng::BannerPosition::BottomCenter};
  auto& ev = sdk->Events(eng::AdKind::Banner);
  On(ev.loaded, [this](const eng::AdInfo& i) { OnlLoaded(i); });
  On(ev.loadFailed, [this](const eng::AdInfo& e) { OnAdLoadFailed(e); });
  On(ev.impression, [](const eng::AdInfo&) {});
  On(ev.showFailed, [](const eng::AdInfo&, const eng::AdInfo&) {});
  On(ev.clicked, [](const eng::AdInfo&) {});
  On(ev.closed, [](const eng::AdInfo&) {});
  On(ev.oneLayerLoadFailed, [](const eng::AdInfo&) {});
  LoadBanner();
}

void MediationAdBanner::LoadBanner() {
  if (adIsLoading) return;
  auto* sdk = Sdk();
  if (!sdk || !Registered() || !extra) return;
  // Set before the call, so that a result delivered during it can still clear the flag.
  adIsLoading = true;
  sdk->LoadBanner(adid, "", *extra);
}

void MediationAdBanner::ShowBanner() {
  if (AdsRemoved(GetWorld())) return;
  auto* sdk = Sdk();
  // A banner that is not ready is simply skipped; OnlLoaded calls this method again when a load
  // succeeds.
  if (!sdk || !sdk->IsReady(eng::AdKind::Banner, adid)) return;
  sdk->Show(eng::AdKind::Banner, adid, "");
  shown_ = true;
}

void MediationAdBanner::HideBanner() {
  shown_ = false;
  if (auto* sdk = Sdk()) sdk->HideBanner(adid);
}

void MediationAdBanner::DestroyBannerView() {
  shown_ = false;
  if (auto* sdk = Sdk()) sdk->DestroyBanner(adid);
}

// Ads bought off while the banner is up: take it down.
void MediationAdBanner::OnFrame() {
  if (shown_ && AdsRemoved(GetWorld())) HideBanner();
}

// Releases the banner view with its object; a duplicate that never registered leaves the
// survivor's banner alone.
void MediationAdBanner::OnDestroyed() {
  // Tested before the base call, which clears the subscriptions that Registered() looks at.
  if (Registered()) DestroyBannerView();
  MediationAdBase::OnDestroyed();
}

void MediationAdBanner::OnlLoaded(const eng::AdInfo&) {
  adLoadFailedCnt = 0;
  adIsLoading = false;
  ShowBanner();
}

void MediationAdBanner::OnAdLoadFailed(const eng::AdInfo& error) {
  GetWorld().GetLog().Info("[Banner] onAdLoadFail");
  PrintErrorLog(error);
  // Failures in a row wait 2, 4 and then 8 seconds, and 8 from there on.
  ReloadWithBackoff(3, "LoadBanner", [this] { LoadBanner(); });
}
