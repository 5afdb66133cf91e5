#pragma once
// The splash placement: kept for the scene's wiring; it loads and shows nothing.
#include "AdModule/Scripts/Ads/MediationAdBase.h"

class MediationAdSplash : public MediationAdBase {
 public:
  bool loadAutoShow = true;

  void RegistEvents() override {}
  void OnAppPause(bool) override {}
  void CloseAutoShow() { loadAutoShow = false; }
};
