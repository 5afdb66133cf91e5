/*
 * Gives the placements their common plumbing: event handlers filtered by placement id, callbacks
 * that fire once, the retry delay, and removal from the manager's references. Both OnDestroyed and
 * the destructor call Detach, which may run twice because it clears only pointers that still
 * match.
 */
#include "AdModule/Scripts/Ads/MediationAdBase.h"

#include <cmath>

#include "AdModule/Scripts/Ads/MediationAdBanner.h"
#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdSplash.h"
#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"

MediationAdBase::~MediationAdBase() {
  Detach();
}

void MediationAdBase::OnDestroyed() {
  Unregister();
  Detach();
}

// The manager's references must not outlive the placement.
void MediationAdBase::Detach() {
  auto* m = MediationAdsManager::instance;
  if (!m) return;
  const MediationAdBase* self = this;
  // Comparing a derived pointer with self needs the complete types, hence the placement headers
  // included above.
  if (m->adSplash && m->adSplash == self) m->adSplash = nullptr;
  if (m->adBanner && m->adBanner == self) m->adBanner = nullptr;
  if (m->adInter && m->adInter == self) m->adInter = nullptr;
  for (auto*& r : m->adRewards)
    if (r && r == self) r = nullptr;
}

eng::AdMediation* MediationAdBase::Sdk() const {
  return GetWorld().GetService<eng::AdMediation>();
}

bool MediationAdBase::AdsRemoved(eng::World& world) {
  // One reader per thread is built on first use and kept, as a shown banner asks this every frame.
  thread_local eng::StoreReading removeAds("removeAds");
  // Without a store the answer is false, so ads stay on.
  return world.HasStore() && removeAds.Int(world.GetStore(), 0) == 1;
}

void MediationAdBase::Fire(std::function<void()>& callback) {
  if (!callback) return;
  // The local copy keeps the callable alive while it runs, even if it assigns a new callback. The
  // explicit null is needed because a moved-from std::function is left in an unspecified state.
  auto fn = std::move(callback);
  callback = nullptr;
  fn();
}

void MediationAdBase::On(eng::AdSignal<const std::string&, const eng::AdInfo&>& signal,
                         std::function<void(const eng::AdInfo&)> handler) {
  subscriptions_.push_back(
      signal.Subscribe([this, h = std::move(handler)](const std::string& unit, const eng::AdInfo& info) {
        // adid is read at each event, not at subscription, so a changed id counts from the next
        // event.
        if (unit == adid) h(info);
      }));
}

void MediationAdBase::On(eng::AdSignal<const std::string&, const eng::AdInfo&, const eng::AdInfo&>& signal,
                         std::function<void(const eng::AdInfo&, const eng::AdInfo&)> handler) {
  subscriptions_.push_back(
      signal.Subscribe([this, h = std::move(handler)](const std::string& unit, const eng::AdInfo& info,
                                                      const eng::AdInfo& error) {
        if (unit == adid) h(info, error);
      }));
}

void MediationAdBase::PrintErrorLog(const eng::AdInfo& error) {
  for (const auto& [key, value] : error) GetWorld().GetLog().Info("errormsg: [" + key + ", " + value + "]");
}

void MediationAdBase::ReloadWithBackoff(int capExponent, const std::string& callName,
                                        std::function<void()> load) {
  // Cleared here because the load methods return at once while it is set, which would make the
  // delayed call do nothing.
  adIsLoading = false;
  ++adLoadFailedCnt;
  const int exponent = std::min(capExponent, adLoadFailedCnt);
  // ldexp(1, n) is 2^n: with a cap of 3, a fourth failure gives min(3, 4) = 3 and waits 8 seconds.
  CallLater(callName, std::ldexp(1.f, exponent), std::move(load));
}
