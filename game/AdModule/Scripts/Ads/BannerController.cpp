/*
 * Relays enabling and disabling to AdsManager, and skips either when no manager exists at that
 * moment.
 */
#include "AdModule/Scripts/Ads/BannerController.h"

#include "AdModule/Scripts/Ads/AdsManager.h"

void BannerController::OnEnabled() {
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void BannerController::OnDisabled() {
  if (AdsManager::instance) AdsManager::instance->HideBanner();
}
