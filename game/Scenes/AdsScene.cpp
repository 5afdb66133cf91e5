/*
 * Turns the ad settings into a running set of ad objects. ReadAdsConfig resolves each key through
 * AdSettings into an AdsConfig, replacing values it can't use. InstallAdNetwork lays the caller's
 * mode and auto-close over that config and installs the local network. CreateAdObjects reads the
 * config again, installs a network only where no mediation service exists, then builds the
 * manager, its placements and the waiting tip.
 */
#include "Scenes/AdsScene.h"

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AdModule/Scripts/Ads/MediationAdBanner.h"
#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdSplash.h"
#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "AdModule/Scripts/Ads/WaitUI.h"
#include "Classes/DataRoot.h"
#include "NoticePlaceNew.h"
#include "Scenes/UiKit.h"
#include "app/Settings.h"
#include "scene/World.h"

namespace game {

namespace {

// The ads file, with the world's settings (the game's file and the command line) over it.
class AdSettings {
 public:
  // A file that fails to load is not fatal: the readers below then fall back to the default passed
  // with each key.
  explicit AdSettings(eng::World& world)
      : world_(world), file_([&world](const std::string& l) { world.GetLog().Warning(l); }) {
    std::string error;
    if (!file_.LoadFile(DataRoot() + "/ads.json", &error))
      world.GetLog().Warning("ads: " + error + " (using defaults)");
  }
  // The source is chosen per key, so one key can come from the world's settings and the next from
  // the file. The result may refer to file_, so it must not outlive this object.
  const eng::Settings& For(const char* key) const {
    auto* s = world_.GetService<eng::Settings>();
    return s && s->Has(key) ? *s : file_;
  }
  std::string String(const char* key, const char* def) const {
    // An empty string in the world's settings still counts as present, so it leads to def and not
    // to the file's value.
    std::string v = For(key).GetString(key, def);
    if (v.empty()) {
      world_.GetLog().Warning(std::string("ads: ") + key + " is empty, using " + def);
      v = def;
    }
    return v;
  }
  float Seconds(const char* key, float def) const {
    const float v = For(key).GetFloat(key, def);
    // Both ends are accepted: 0 and 600 pass, while -1 or 601 gives def. NaN fails both
    // comparisons and gives def too.
    if (v >= 0.f && v <= 600.f) return v;
    world_.GetLog().Warning(std::string("ads: ") + key + " is out of range, using " + std::to_string(def));
    return def;
  }

 private:
  eng::World& world_;
  eng::Settings file_;
};

// One placement on its own child object of the manager.
template <class T>
T& Place(eng::SceneObject& root, std::string name, const std::string& id) {
  auto& p = root.GetWorld().Create(std::move(name), &root).Add<T>();
  // Set only after Add has returned, so T's constructor can't use the id.
  p.adid = id;
  return p;
}

// The waiting tip: a dark rounded strip with one line of text, over every game screen (under a
// full-screen ad), near the top where no button is covered for long. Nothing in it takes presses.
void CreateWaitUi(eng::World& world) {
  using namespace kit;
  eng::SceneObject& root = CanvasRoot(world, "WaitUI", 20000);
  auto& wait = root.Add<WaitUI>();
  eng::SceneObject& tip = Backdrop(root, "WaitTip", At(eng::anchor::kCentre, {0.f, 420.f}, {900.f, 150.f}),
                                   {0.08f, 0.09f, 0.14f, 0.92f}, kDialogCorner)
                              .Object();
  Label(tip, "WaitTipLabel", "Video not ready yet.\nTry again in a moment.", {46.f, kGold});
  // Near the top when that is clear, else under a dialog's panel, else over the field's middle.
  tip.Add<NoticePlaceNew>().heights = {420.f, -560.f, 0.f};
  // Only the tip is hidden; WaitUI sits on the root, which stays active, and reaches the tip
  // through this pointer.
  tip.SetActive(false);
  wait.tip = &tip;
}

}  // namespace

AdsConfig ReadAdsConfig(eng::World& world) {
  AdSettings s(world);
  AdsConfig c;
  c.appId = s.String("ads.appId", "brawlyard-local-app");
  c.splashId = s.String("ads.splashId", "local-splash");
  c.bannerId = s.String("ads.bannerId", "local-banner");
  c.interId = s.String("ads.interId", "local-inter");
  // The whole list comes from one source, never merged. Blank ids are dropped: "a", "", "b" gives
  // two placements.
  for (auto& id : s.For("ads.rewardIds").GetStringList("ads.rewardIds"))
    if (!id.empty()) c.rewardIds.push_back(id);
  if (c.rewardIds.empty()) {
    world.GetLog().Warning("ads: ads.rewardIds has no placement id, using local-reward");
    c.rewardIds.push_back("local-reward");
  }
  const std::string mode = s.For("ads.network.mode").GetString("ads.network.mode", "fill");
  if (auto m = eng::LocalAdNetwork::ParseMode(mode))
    c.network.mode = *m;
  else
    world.GetLog().Warning("ads: ads.network.mode '" + mode + "' is not fill, nofill or fail, using fill");
  c.network.autoClose = s.For("ads.network.autoClose").GetBool("ads.network.autoClose", false);
  c.network.fillDelay = s.Seconds("ads.network.fillDelay", 0.5f);
  c.network.rewardedSeconds = s.Seconds("ads.network.rewardedSeconds", 5.f);
  c.network.interstitialSeconds = s.Seconds("ads.network.interstitialSeconds", 2.f);
  return c;
}

std::shared_ptr<eng::LocalAdNetwork> InstallAdNetwork(eng::World& world, const std::string& mode,
                                                      bool autoClose) {
  AdsConfig c = ReadAdsConfig(world);
  if (!mode.empty()) {
    if (auto m = eng::LocalAdNetwork::ParseMode(mode))
      c.network.mode = *m;
    else
      world.GetLog().Warning("ads: mode '" + mode + "' is not fill, nofill or fail, using fill");
  }
  // The argument can switch auto-close on but not off: a true setting stays true when false is
  // passed.
  c.network.autoClose = c.network.autoClose || autoClose;
  return eng::LocalAdNetwork::Install(world, c.network);
}

void CreateAdObjects(eng::World& world) {
  // Needed even when a network is already installed, because the app and placement ids come from
  // here as well.
  const AdsConfig c = ReadAdsConfig(world);
  // An existing service is kept, so a caller wanting its own mode must run InstallAdNetwork first.
  if (!world.GetService<eng::AdMediation>()) eng::LocalAdNetwork::Install(world, c.network);

  world.Create("AdsManager").Add<AdsManager>();

  eng::SceneObject& root = world.Create("MediationAdsManager");
  auto& manager = root.Add<MediationAdsManager>();
  manager.AppId = c.appId;
  manager.adSplash = &Place<MediationAdSplash>(root, "AdSplash", c.splashId);
  manager.adBanner = &Place<MediationAdBanner>(root, "AdBanner", c.bannerId);
  manager.adInter = &Place<MediationAdInter>(root, "AdInter", c.interId);
  // The number in the name matches the index in adRewards, in the order of the ids. ReadAdsConfig
  // guarantees at least one id, so AdReward0 is always made.
  for (size_t i = 0; i < c.rewardIds.size(); ++i)
    manager.adRewards.push_back(
        &Place<MediationAdReward>(root, "AdReward" + std::to_string(i), c.rewardIds[i]));

  CreateWaitUi(world);
}

}  // namespace game
