#pragma once
// One ad placement: its id, the loading and showing flags, the pending game callbacks (each fires at
// most once) and the reload back-off after failed loads. The derived classes drive one ad kind each.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdMediation.h"
#include "scene/Behaviour.h"

class MediationAdBase : public eng::Behaviour {
 public:
  ~MediationAdBase() override;

  std::string adid;  // the placement id of every network call of this placement
  std::string desc;  // description only
  bool adIsLoading = false;
  bool adIsShowing = false;
  std::function<void()> adShowSucceed;
  std::function<void()> adShowFailed;
  std::function<void()> adClosed;
  int32_t adLoadFailedCnt = 0;  // consecutive failed loads; 0 after a success
  std::string cooperAdId;
  std::string myAdId;
  std::string testAdId;
  bool lastUseCooperId = false;

  virtual bool AdCanShow() { return true; }
  // Subscribes the handlers to the network's events of this kind, then starts the first load.
  virtual void RegistEvents() {}
  virtual void LoadAd() {}
  virtual void ShowAd() {}
  bool Registered() const { return !subscriptions_.empty(); }

  void OnDestroyed() override;

  // "errormsg: [key, value]" for each entry of the error map.
  void PrintErrorLog(const eng::AdInfo& error);
  // Back-off after a failed load: the load runs again (a delayed call named `callName`) after
  // 2^min(capExponent, failures) seconds of game time.
  void ReloadWithBackoff(int capExponent, const std::string& callName, std::function<void()> load);
  // The store key "removeAds" = 1: no interstitials and no banners.
  static bool AdsRemoved(eng::World& world);

 protected:
  eng::AdMediation* Sdk() const;
  // Fires a pending callback and clears it first, so it fires at most once even if it asks for a
  // new ad (which may set a new callback).
  static void Fire(std::function<void()>& callback);
  void Unregister() { subscriptions_.clear(); }
  // Subscribes a handler that only sees events of this placement's own id.
  void On(eng::AdSignal<const std::string&, const eng::AdInfo&>& signal,
          std::function<void(const eng::AdInfo&)> handler);
  void On(eng::AdSignal<const std::string&, const eng::AdInfo&, const eng::AdInfo&>& signal,
          std::function<void(const eng::AdInfo&, const eng::AdInfo&)> handler);

 private:
  void Detach();
  std::vector<eng::AdSubscription> subscriptions_;
};
