/*
 * Drives the ad objects against a simulated ad network in a world that advances frame by frame. A
 * test normally calls Start, asks for ads through AdsManager, runs the clock past the load or the
 * video, and then reads the placement flags, the network's counters and the log. Reward callbacks
 * append to one shared list, so a single comparison checks which of them fired, how often and in
 * what order. The network has to be installed and the settings have to be in place before the ad
 * objects are created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AdModule/Scripts/Ads/BannerController.h"
#include "AdModule/Scripts/Ads/MediationAdBanner.h"
#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "AdModule/Scripts/Ads/WaitUI.h"
#include "AdsVerbs.h"
#include "Scenes/AdsScene.h"
#include "ads/LocalAdNetwork.h"
#include "app/Settings.h"
#include "script/Script.h"
#include "store/Store.h"
#include "support/WorldFixture.h"

namespace {

using eng::AdKind;
using eng::LocalAdNetwork;

// Keeps a bare pointer to the test's vector, so no focus change may reach it once that vector is
// gone.
class FocusLog : public eng::Behaviour {
 public:
  explicit FocusLog(std::vector<std::string>* out) : out_(out) {}
  void OnAppFocus(bool focused) override { out_->push_back(focused ? "focus" : "blur"); }

 private:
  std::vector<std::string>* out_;
};

class AdsTest : public test::WorldFixture {
 protected:
  // The ad objects as scene 0 makes them, on a network that closes its ads by itself.
  // Two frames: the first runs the initialisation, the second delivers its end and starts the loads.
  void Start(LocalAdNetwork::Mode mode = LocalAdNetwork::Mode::Fill, float fillDelay = 0.5f,
             const char* appId = nullptr) {
    LocalAdNetwork::Options o;
    o.mode = mode;
    // With the default 0.5 s, loads are still outstanding when Start returns and answered by 1 s,
    // which is why the tests run to 1 s before showing anything.
    o.fillDelay = fillDelay;
    o.autoClose = true;
    net = LocalAdNetwork::Install(*world, o);
    game::CreateAdObjects(*world);
    // This has to happen before the first Step, because initialisation runs in that frame. A null
    // argument keeps the id the object already has, while an empty string replaces it.
    if (appId) Mediation().AppId = appId;
    Step(2);
  }
  AdsManager& Ads() { return *AdsManager::instance; }
  MediationAdsManager& Mediation() { return *MediationAdsManager::instance; }
  MediationAdReward& Reward() { return *Mediation().adRewards.at(0); }
  MediationAdInter& Inter() { return *Mediation().adInter; }
  bool Logged(const std::string& line) const { return world->GetLog().Contains(line); }
  int Count(const std::string& line) const { return world->GetLog().Count(line); }
  // Game-time moments at which loads of a kind failed.
  std::vector<float> FailureTimes(AdKind kind, float until) {
    // Records only failures that arrive after the call, so the loads must not have been answered
    // yet if the first gap is to be seen. The handler captures this local vector by reference and
    // must not run after the return.
    std::vector<float> at;
    auto sub = net->Events(kind).loadFailed.Subscribe(
        [&](const std::string&, const eng::AdInfo&) { at.push_back(world->GetTime().time); });
    RunUntil(until);
    return at;
  }

  std::shared_ptr<LocalAdNetwork> net;
  // Start does not clear this list; a test that checks two videos in a row clears it between them.
  std::vector<std::string> calls;
};

TEST_F(AdsTest, InitialisesRegistersAndLoadsEveryPlacement) {
  Start();
  EXPECT_TRUE(Logged("[AdLog] Mediation sdk initSuccess"));
  // Two frames are far less than the 0.5 s fill delay, so both loads must still be running here.
  EXPECT_TRUE(Inter().adIsLoading);
  EXPECT_TRUE(Reward().adIsLoading);
  RunUntil(1.f);
  EXPECT_TRUE(Logged("[AdLog] Mediation onInterstitialAdLoad"));
  EXPECT_TRUE(Logged("[AdLog] Mediation onRewardAdLoad"));
  EXPECT_FALSE(Inter().adIsLoading);
  EXPECT_TRUE(Ads().CanShowRewardAd(0));
  EXPECT_FALSE(Ads().CanShowRewardAd(1));  // no such placement
  EXPECT_TRUE(net->GetBanner().visible);   // a loaded banner shows at once
  EXPECT_EQ(net->GetBanner().width, 320);
}

TEST_F(AdsTest, EmptyAppIdFailsInitialisationAndEveryPlacementStaysIdle) {
  Start(LocalAdNetwork::Mode::Fill, 0.5f, "");
  EXPECT_TRUE(Logged("[AdLog] Mediation sdk initFailed"));
  Ads().ShowRewardAd(0, [&] { calls.push_back("finished"); });
  Ads().ShowInterAd();
  RunUntil(10.f);
  EXPECT_FALSE(Reward().adIsLoading);
  // Neither show request above started a load: without initialisation a request does nothing, even
  // after 10 s.
  EXPECT_EQ(net->LoadsStarted(), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AdsTest, RewardedVideoPaysOnceAfterTheSkippedCallbackWithFocusAroundIt) {
  Start();
  std::vector<std::string> focus;
  auto& f = world->Create("focus");
  f.Add<FocusLog>(&focus);
  RunUntil(1.f);
  Ads().ShowRewardAd(
      0, [&] { calls.push_back("finished"); }, [&] { calls.push_back("failed"); },
      [&] { calls.push_back("skipped"); });
  EXPECT_TRUE(Logged("[AdLog] Mediation rewardIndex = 0"));
  EXPECT_TRUE(Logged("Developer show video...."));
  EXPECT_TRUE(Reward().adIsShowing);
  EXPECT_FALSE(Ads().CanShowRewardAd());
  // A second request while it shows is ignored, but its callback takes over the reward.
  Ads().ShowRewardAd(0, [&] { calls.push_back("finished2"); });
  EXPECT_EQ(Count("Developer show video...."), 1);
  Step();
  EXPECT_EQ(focus, std::vector<std::string>{"blur"});
  RunUntil(7.f);
  // "skipped" is missing as well as the first "finished". The second request replaced the whole
  // set of callbacks, and it passed no skipped handler.
  EXPECT_EQ(calls, std::vector<std::string>{"finished2"});
  EXPECT_EQ(focus, (std::vector<std::string>{"blur", "focus"}));
  EXPECT_FALSE(Reward().adIsShowing);
  EXPECT_FALSE(Reward().rewardSuccess);
  EXPECT_FALSE(Reward().adShowSucceed);

  // The next video is loaded at once; its close fires skipped, then finished, each once.
  calls.clear();
  RunUntil(8.f);
  ASSERT_TRUE(Ads().CanShowRewardAd());
  Ads().ShowRewardAd(
      0, [&] { calls.push_back("finished"); }, [&] { calls.push_back("failed"); },
      [&] { calls.push_back("skipped"); });
  RunUntil(20.f);
  // A video watched to the end fires skipped too, just before finished, so a skipped handler must
  // not conclude that no reward will follow.
  EXPECT_EQ(calls, (std::vector<std::string>{"skipped", "finished"}));
}

TEST_F(AdsTest, SkipClosesBeforeTheRewardAndOnlySkippedFires) {
  Start();
  eng::ScriptRunner script;
  RegisterAdsVerbs(script);
  // The video starts at 1 s and the skip comes at 2 s, before the reward has been earned.
  script.Load("2 ads skip\n", "skip.txt");
  RunUntil(1.f);
  Ads().ShowRewardAd(
      0, [&] { calls.push_back("finished"); }, nullptr, [&] { calls.push_back("skipped"); });
  // The runner is local to this test, so it is given the time by hand before each frame. Running
  // on to 10 s leaves room for a late reward to show up.
  while (world->GetTime().realTime < 10.f) {
    script.BeforeFrame(*world, world->GetTime().realTime);
    Step();
  }
  EXPECT_EQ(calls, std::vector<std::string>{"skipped"});
  EXPECT_FALSE(Reward().adIsShowing);
  EXPECT_FALSE(Reward().rewardSuccess);
}

TEST_F(AdsTest, RewardedNotReadyShowsTheWaitingTipForTwoSecondsAndFiresNothing) {
  auto settings = std::make_shared<eng::Settings>();
  ASSERT_TRUE(settings->ApplyOverride(R"(ads.rewardIds=["first","second"])"));
  // The ids must be in the world before Start, since the ad objects it creates take their
  // placements from them.
  world->SetService<eng::Settings>(settings);
  Start(LocalAdNetwork::Mode::NoFill);
  WaitUI& wait = *WaitUI::instance;
  eng::SceneObject& tip = *wait.tip;
  // By 1 s the first loads have failed, at about 0.5 s, and their retries are still waiting out
  // the first 2 s back-off. The first press therefore finds an idle placement and starts a load
  // itself.
  RunUntil(1.f);
  ASSERT_EQ(Mediation().adRewards.size(), 2u);
  EXPECT_FALSE(tip.ActiveSelf());
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    MediationAdReward& placement = *Mediation().adRewards[index];
    EXPECT_FALSE(Ads().CanShowRewardAd(index));
    const int asked = wait.TipsAsked();
    const int loads = net->LoadsStarted();
    Ads().ShowRewardAd(index, [&] { calls.push_back("finished"); });
    EXPECT_TRUE(tip.ActiveSelf());
    EXPECT_EQ(wait.TipsAsked(), asked + 1);  // once, though two placements listen to the network
    EXPECT_TRUE(placement.adIsLoading);      // a load starts at once
    EXPECT_EQ(net->LoadsStarted(), loads + 1);
    const float shownAt = world->GetTime().realTime;
    RunUntil(shownAt + 0.5f);
    Ads().ShowRewardAd(index, [&] { calls.push_back("finished"); });  // pressed again: the same tip
    EXPECT_EQ(net->LoadsStarted(), loads + 1);                        // not while one is outstanding
    EXPECT_EQ(wait.Object().ChildCount(), 1);
    // The second press, at 0.5 s, restarts the 2 s, so the tip goes away at 2.5 s. The checks at
    // 2.4 s and 2.6 s sit on either side of that; without the restart the tip would be gone by 2.0
    // s.
    RunUntil(shownAt + 2.4f);
    EXPECT_TRUE(tip.ActiveSelf()) << "2 s from the last press";
    RunUntil(shownAt + 2.6f);
    EXPECT_FALSE(tip.ActiveSelf());
  }
  RunUntil(world->GetTime().realTime + 5.f);
  EXPECT_TRUE(calls.empty());
  Ads().ShowRewardAd(5, [&] { calls.push_back("finished"); });  // no such placement: a log line
  EXPECT_TRUE(Logged("[AdLog] no rewarded placement 5"));
}

TEST_F(AdsTest, FailedLoadsBackOffPerKindAndASuccessResetsTheCount) {
  struct Case {
    LocalAdNetwork::Mode mode;
    AdKind kind;
    const char* line;
    std::vector<float> gaps;
  };
  // The wait doubles from 2 s up to a cap, which is 4 s for rewarded videos and 8 s for the other
  // two kinds. For {2, 4, 8, 8} the failures come about 0, 2, 6, 14 and 22 s after the first, so
  // running to 24 s catches all five moments that four gaps need.
  const Case cases[] = {
      {LocalAdNetwork::Mode::NoFill, AdKind::Rewarded, "[AdLog] Mediation onRewardAdLoadFail", {2, 4, 4, 4}},
      {LocalAdNetwork::Mode::Fail, AdKind::Rewarded, "[AdLog] Mediation onRewardAdLoadFail", {2, 4, 4, 4}},
      {LocalAdNetwork::Mode::NoFill, AdKind::Interstitial, "[AdLog] Mediation onAdLoadFail", {2, 4, 8, 8}},
      {LocalAdNetwork::Mode::Fail, AdKind::Banner, "[Banner] onAdLoadFail", {2, 4, 8, 8}},
  };
  for (const auto& c : cases) {
    // A new world for each case starts the failure counts, the log and the clock afresh; Start
    // then installs a new network in it.
    world = MakeWorld();
    Start(c.mode, 0.f);  // the answer comes with the next frame
    const auto at = FailureTimes(c.kind, 24.f);
    ASSERT_GE(at.size(), c.gaps.size() + 1) << c.line;
    for (size_t i = 0; i < c.gaps.size(); ++i)
      EXPECT_FLOAT_EQ(at[i + 1] - at[i], c.gaps[i]) << c.line << " " << i;
    EXPECT_TRUE(Logged(c.line));
    EXPECT_TRUE(
        Logged(c.mode == LocalAdNetwork::Mode::NoFill ? "errormsg: [code, 204]" : "errormsg: [code, 500]"));
    EXPECT_TRUE(Logged(c.mode == LocalAdNetwork::Mode::NoFill ? "errormsg: [message, No fill]"
                                                              : "errormsg: [message, Network error]"));
  }
  // The banner's back-off, then a fill: the count starts again.
  EXPECT_GE(Mediation().adBanner->adLoadFailedCnt, 4);
  // This is still the world of the last case, whose banner last failed at about 22 s. Its next try
  // is due 8 s later, near 30 s, so the fill arrives well before 40 s.
  net->SetMode(LocalAdNetwork::Mode::Fill);
  RunUntil(40.f);
  EXPECT_EQ(Mediation().adBanner->adLoadFailedCnt, 0);
  EXPECT_TRUE(net->GetBanner().visible);
}

TEST_F(AdsTest, InterstitialLoadsWhenNotReadyAndShowsWhenReady) {
  Start();
  Ads().ShowInterAd();  // the first load is still outstanding
  EXPECT_TRUE(Logged("Show Inter Ad"));
  EXPECT_TRUE(Logged("Inter ad is loading"));
  EXPECT_FALSE(Inter().adIsShowing);
  RunUntil(1.f);
  int closed = 0;
  // Set on the placement itself, since the interstitial request takes no callback here.
  Inter().adClosed = [&] { ++closed; };
  Ads().ShowInterAd();
  EXPECT_TRUE(Logged("Showing mediation interstitial ad."));
  EXPECT_TRUE(Inter().adIsShowing);
  Step();
  EXPECT_TRUE(net->GetOverlay().visible);
  RunUntil(4.f);  // closes itself after 2 s
  EXPECT_FALSE(Inter().adIsShowing);
  EXPECT_EQ(closed, 1);
  // The handler is dropped once it has run, so it has to be set again for each interstitial whose
  // close matters.
  EXPECT_FALSE(Inter().adClosed);
  EXPECT_EQ(Count("[AdLog] Mediation onInterstitialAdLoad"), 2);  // the next one loaded at once
}

TEST_F(AdsTest, RemoveAdsTurnsOffInterstitialsAndBannersButNotRewardedVideos) {
  // Stored before Start, so the banner that loads must stay hidden from the beginning.
  store->SetInt("removeAds", 1);
  Start();
  RunUntil(1.f);
  EXPECT_FALSE(net->GetBanner().visible);
  Ads().ShowBanner();
  Ads().ShowInterAd();
  Step();
  EXPECT_FALSE(net->GetBanner().visible);
  EXPECT_FALSE(net->GetOverlay().visible);
  EXPECT_FALSE(Logged("Showing mediation interstitial ad."));
  // Rewarded videos are asked for by the player, and the stored flag must not stop them from
  // paying.
  Ads().ShowRewardAd(0, [&] { calls.push_back("finished"); });
  RunUntil(8.f);
  EXPECT_EQ(calls, std::vector<std::string>{"finished"});

  // Bought off while the banner is up: it goes down.
  world = MakeWorld();
  // The flag has to be off before Start, or the banner would not come up and there would be
  // nothing to take down.
  store->SetInt("removeAds", 0);
  Start();
  RunUntil(1.f);
  ASSERT_TRUE(net->GetBanner().visible);
  store->SetInt("removeAds", 1);
  // One frame is enough: the running banner notices the stored value by itself, with no call to
  // AdsManager.
  Step();
  EXPECT_FALSE(net->GetBanner().visible);
}

TEST_F(AdsTest, BannerControllerShowsTheBannerWhileEnabled) {
  Start();
  RunUntil(1.f);
  // Hidden first, so that the banner seen below can only have been brought back by the controller.
  Ads().HideBanner();
  ASSERT_FALSE(net->GetBanner().visible);
  auto& screen = world->Create("screen");
  screen.Add<BannerController>();
  // No frame runs between adding the controller and this check, nor between switching it off and
  // the next one: both take effect at once.
  EXPECT_TRUE(net->GetBanner().visible);
  screen.SetActive(false);
  EXPECT_FALSE(net->GetBanner().visible);
}

TEST_F(AdsTest, ASecondStartSceneLoadDestroysTheCopiesAndKeepsTheOriginals) {
  LocalAdNetwork::Options o;
  o.autoClose = true;
  net = LocalAdNetwork::Install(*world, o);
  // Scene 0 creates the ad objects on each load, as the real start scene does, so this test
  // registers scenes instead of calling Start.
  world->RegisterScene(
      0, "Start", [](eng::SceneBuilder& b) { b.Stage([](eng::World& w) { game::CreateAdObjects(w); }); });
  world->RegisterScene(1, "PlayGround",
                       [](eng::SceneBuilder& b) { b.Stage([](eng::World& w) { w.Create("field"); }); });
  world->LoadScene(0);
  RunUntil(1.f);
  AdsManager* ads = AdsManager::instance;
  MediationAdsManager* mediation = MediationAdsManager::instance;
  ASSERT_TRUE(ads && mediation);
  ASSERT_TRUE(net->GetBanner().visible);
  // Leaving for scene 1 shows that the originals survive a load, going back to 0 makes the copies,
  // and the last 1 leaves again with the copies gone.
  for (int scene : {1, 0, 1}) {
    world->LoadScene(scene);
    RunUntil(world->GetTime().realTime + 1.f);
  }
  EXPECT_EQ(AdsManager::instance, ads);
  EXPECT_EQ(MediationAdsManager::instance, mediation);
  EXPECT_EQ(world->FindBehaviours<AdsManager>().size(), 1u);
  EXPECT_EQ(world->FindBehaviours<MediationAdsManager>().size(), 1u);
  EXPECT_EQ(world->FindBehaviours<MediationAdReward>().size(), 1u);
  EXPECT_EQ(Count("[AdLog] Mediation sdk initSuccess"), 1);
  EXPECT_TRUE(net->GetBanner().visible);  // a copy's banner going away leaves this one up
  ASSERT_EQ(mediation->adRewards.size(), 1u);
  // The list must point at the placement that is alive. A copy that had registered itself before
  // being destroyed would leave a dangling entry here.
  EXPECT_EQ(mediation->adRewards[0], world->FindBehaviour<MediationAdReward>());
  Ads().ShowRewardAd(0, [&] { calls.push_back("finished"); });
  RunUntil(world->GetTime().realTime + 7.f);
  EXPECT_EQ(calls, std::vector<std::string>{"finished"});
}

TEST_F(AdsTest, EachRewardedPlacementAnswersOnlyToItsOwnId) {
  auto settings = std::make_shared<eng::Settings>();
  ASSERT_TRUE(settings->ApplyOverride(R"(ads.rewardIds=["first","second"])"));
  world->SetService<eng::Settings>(settings);
  Start();
  RunUntil(1.f);
  ASSERT_EQ(Mediation().adRewards.size(), 2u);
  MediationAdReward& first = *Mediation().adRewards[0];
  // Set by hand to act as a reward still pending on the first placement. Both placements hear the
  // same network events, so one that ignored the id would fire it when the second video pays.
  first.adShowSucceed = [&] { calls.push_back("first"); };
  Ads().ShowRewardAd(1, [&] { calls.push_back("second"); });
  EXPECT_FALSE(first.adIsShowing);
  RunUntil(8.f);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_FALSE(first.rewardSuccess);
  EXPECT_TRUE(first.adShowSucceed);  // still pending for its own video
}

}  // namespace
