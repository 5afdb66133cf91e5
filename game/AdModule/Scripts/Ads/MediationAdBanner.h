#pragma once
// The banner placement: loads once registered and shows itself as soon as it has loaded.
#include <optional>

#include "AdModule/Scripts/Ads/MediationAdBase.h"

class MediationAdBanner : public MediationAdBase {
 public:
  std::optional<eng::BannerSettings> extra;  // made by RegistEvents: 320x50 at the bottom centre

  void RegistEvents() override;
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBannerView();
  bool Shown() const { return shown_; }

  void OnFrame() override;
  void OnDestroyed() override;

  void OnlLoaded(const eng::AdInfo& info);
  void OnAdLoadFailed(const eng::AdInfo& error);

 private:
  bool shown_ = false;
};
