/*
 * Drives the local ad network on a headless world, one frame at a time, and checks what it reports
 * and what it shows on the screen. Make installs the network and has to come before Record, which
 * subscribes to it and writes its events into one log. The tests compare that log as a whole, so a
 * wrong order or a doubled event fails as well. Events reach the handlers in a later frame, so a
 * test steps the world before it reads the log. RunUntil takes a moment on the world's clock, not
 * a duration.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/LocalAdNetwork.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

using eng::AdInfo;
using eng::AdKind;
using eng::LocalAdNetwork;

// Writes focus changes in order into a vector owned by the test.
class FocusRecorder : public eng::Behaviour {
 public:
  explicit FocusRecorder(std::vector<std::string>* out) : out_(out) {}
  void OnAppFocus(bool focused) override { out_->push_back(focused ? "focus" : "blur"); }

 private:
  std::vector<std::string>* out_;
};

class LocalAdNetworkTest : public test::WorldFixture {
 protected:
  std::shared_ptr<LocalAdNetwork> Make(LocalAdNetwork::Options o = {}) {
    net = LocalAdNetwork::Install(*world, o);
    return net;
  }
  // Records every event of a kind as "event:unit" (with the error's code for failures).
  void Record(AdKind kind) {
    auto& ev = net->Events(kind);
    // Returns a handler with the event's name bound in. Holding the name as a plain pointer is
    // fine because the callers pass string literals.
    auto plain = [this](const char* what) {
      return [this, what](const std::string& unit, const AdInfo&) {
        log.push_back(std::string(what) + ":" + unit);
      };
    };
    auto failed = [this](const char* what) {
      return [this, what](const std::string& unit, const AdInfo& e) {
        log.push_back(std::string(what) + ":" + unit + ":" + e.at("code"));
      };
    };
    subs.push_back(ev.loaded.Subscribe(plain("loaded")));
    subs.push_back(ev.loadFailed.Subscribe(failed("loadFailed")));
    subs.push_back(ev.oneLayerLoadFailed.Subscribe(failed("layerFailed")));
    subs.push_back(ev.impression.Subscribe(plain("impression")));
    subs.push_back(ev.closed.Subscribe(plain("closed")));
    subs.push_back(ev.reward.Subscribe(plain("reward")));
    // This event carries two infos and the error is the second, so the shared handlers above do
    // not fit.
    subs.push_back(ev.showFailed.Subscribe([this](const std::string& unit, const AdInfo&, const AdInfo& e) {
      log.push_back("showFailed:" + unit + ":" + e.at("code"));
    }));
  }

  // Members are destroyed in reverse order: the subscriptions go first, then the log their
  // handlers write to, then the network.
  std::shared_ptr<LocalAdNetwork> net;
  std::vector<std::string> log;
  std::vector<eng::AdSubscription> subs;
};

TEST_F(LocalAdNetworkTest, EventsArriveAtTheStartOfAFrameOnceTheFillDelayHasPassed) {
  Make();
  // Frame counts start at 0 or above, so -1 stands for "not called yet".
  int64_t frameSeen = -1;
  bool inFrame = false;
  auto sub = net->Events(AdKind::Rewarded).loaded.Subscribe([&](const std::string&, const AdInfo&) {
    frameSeen = world->GetTime().frameCount;
    inFrame = world->InFrame();
  });
  net->LoadRewarded("r");
  Step(32);  // realTime 0.5: the answer is due, the next frame's pump delivers it
  EXPECT_EQ(frameSeen, -1);
  EXPECT_FALSE(net->IsReady(AdKind::Rewarded, "r"));
  Step();
  EXPECT_TRUE(inFrame);
  EXPECT_EQ(frameSeen, 32);  // before this frame's time step: frame step 1
  EXPECT_TRUE(net->IsReady(AdKind::Rewarded, "r"));

  // Posted from another thread, delivered on the main thread by the next frame.
  bool delivered = false;
  // The join ends the other thread before the flag is read, so a false flag means Post just queued
  // the call, not that the thread was slow.
  std::thread([&] { net->Post([&] { delivered = true; }); }).join();
  EXPECT_FALSE(delivered);
  Step();
  EXPECT_TRUE(delivered);
}

TEST_F(LocalAdNetworkTest, ModesDecideTheAnswerOfEachLoad) {
  struct Case {
    LocalAdNetwork::Mode mode;
    std::vector<std::string> events;
    bool ready;
  };
  // The lists are complete. NoFill reports the layer's failure before that of the load, Fail
  // reports the load alone, and a second answer to the doubled request would make a list too long.
  const Case cases[] = {
      {LocalAdNetwork::Mode::Fill, {"loaded:i"}, true},
      {LocalAdNetwork::Mode::NoFill, {"layerFailed:i:204", "loadFailed:i:204"}, false},
      {LocalAdNetwork::Mode::Fail, {"loadFailed:i:500"}, false},
  };
  for (const auto& c : cases) {
    // A new world and network for each case, so no ready ad or mode carries over from the one
    // before.
    world = MakeWorld();
    subs.clear();
    log.clear();
    Make();
    Record(AdKind::Interstitial);
    net->SetMode(c.mode);
    net->LoadInterstitial("i");
    net->LoadInterstitial("i");  // one answer per outstanding load
    RunUntil(1.f);
    EXPECT_EQ(log, c.events) << LocalAdNetwork::ModeName(c.mode);
    EXPECT_EQ(net->IsReady(AdKind::Interstitial, "i"), c.ready);
  }
}

TEST_F(LocalAdNetworkTest, ShowFailsWhenNotReadyOrInFailModeAndConsumesTheAd) {
  Make();
  Record(AdKind::Interstitial);
  net->Show(AdKind::Interstitial, "i", "");
  net->LoadInterstitial("i");
  RunUntil(1.f);
  net->SetMode(LocalAdNetwork::Mode::Fail);  // the ad loaded before still fails to show
  net->Show(AdKind::Interstitial, "i", "");
  Step();
  // 404 is the show of an ad that was not loaded, 500 the one refused in Fail mode. The refused
  // show uses up the ad all the same, as the next check tells.
  EXPECT_EQ(log, (std::vector<std::string>{"showFailed:i:404", "loaded:i", "showFailed:i:500"}));
  EXPECT_FALSE(net->IsReady(AdKind::Interstitial, "i"));
  EXPECT_FALSE(net->GetOverlay().visible);
}

TEST_F(LocalAdNetworkTest, RewardedVideoCountsDownPaysThenClosesWithFocusAroundIt) {
  LocalAdNetwork::Options o;
  o.autoClose = true;
  Make(o);
  Record(AdKind::Rewarded);
  std::vector<std::string> focus;
  auto& recorder = world->Create("focus");
  recorder.Add<FocusRecorder>(&focus);
  // The scene load further down would otherwise remove the recorder before the focus comes back.
  world->KeepAlive(&recorder);
  net->LoadRewarded("r");
  RunUntil(1.f);
  net->Show(AdKind::Rewarded, "r", "");
  EXPECT_FALSE(net->IsReady(AdKind::Rewarded, "r"));
  Step();
  EXPECT_EQ(focus, std::vector<std::string>{"blur"});
  // A reference to the network's own state, so the checks further down see it change without
  // asking again.
  const auto& ov = net->GetOverlay();
  ASSERT_TRUE(ov.visible);
  EXPECT_EQ(ov.title, "Test ad");
  EXPECT_EQ(ov.countdown, "5");
  EXPECT_FALSE(ov.closable);

  // The overlay is UI over everything and survives a scene load.
  eng::SceneObject* root = net->OverlayObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Get<eng::Canvas>()->sortOrder, LocalAdNetwork::kSortOrder);
  EXPECT_TRUE(world->FindAnyState("TestAdPanel")->ActiveInHierarchy());
  EXPECT_EQ(world->FindAnyState("TestAdTitle")->Get<eng::UiText>()->text, "Test ad");
  world->RegisterScene(0, "Other", [](eng::SceneBuilder&) {});
  world->LoadScene(0);
  Step();
  // The same object as before the load, not a copy built anew.
  EXPECT_EQ(net->OverlayObject(), root);

  RunUntil(3.5f);
  // Shown at 1 s, so at 3.5 s half of the 5 s are left; 2.5 is rounded up to 3.
  EXPECT_EQ(ov.countdown, "3");
  EXPECT_EQ(world->FindAnyState("TestAdCountdown")->Get<eng::UiText>()->text, "3");
  EXPECT_FALSE(net->Close());  // not closable before the reward
  // The countdown ends at about 6 s and nothing here calls Close after that: autoClose does it.
  RunUntil(7.f);
  EXPECT_FALSE(ov.visible);
  EXPECT_FALSE(world->FindAnyState("TestAdPanel")->ActiveInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"loaded:r", "impression:r", "reward:r", "closed:r"}));
  EXPECT_EQ(focus, (std::vector<std::string>{"blur", "focus"}));
}

TEST_F(LocalAdNetworkTest, SkipClosesBeforeTheRewardAndInterstitialsCloseAfterTwoSeconds) {
  Make();  // no auto close: the player closes
  Record(AdKind::Rewarded);
  Record(AdKind::Interstitial);
  net->LoadRewarded("r");
  net->LoadInterstitial("i");
  RunUntil(1.f);
  // Drops the two loaded events, so that the lists below hold just what showing and closing bring.
  log.clear();
  net->Show(AdKind::Rewarded, "r", "");
  // Two seconds into the video, before its 5 s are over, so the skip earns no reward event. The
  // second Skip finds nothing left to close.
  RunUntil(3.f);
  EXPECT_TRUE(net->Skip());
  EXPECT_FALSE(net->Skip());
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"impression:r", "closed:r"}));

  log.clear();
  net->Show(AdKind::Interstitial, "i", "");
  // The interstitial is shown just after 3 s, so it becomes closable just after 5 s: 4.5 s and 5.5
  // s lie on either side of that.
  RunUntil(4.5f);
  EXPECT_FALSE(net->Close());
  EXPECT_FALSE(world->FindAnyState("TestAdClose")->ActiveSelf());
  RunUntil(5.5f);
  EXPECT_TRUE(net->GetOverlay().closable);
  EXPECT_TRUE(world->FindAnyState("TestAdClose")->ActiveInHierarchy());
  RunUntil(20.f);
  EXPECT_TRUE(net->GetOverlay().visible);  // waits for the player
  EXPECT_TRUE(net->Close());
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"impression:i", "closed:i"}));
}

TEST_F(LocalAdNetworkTest, BannerShowsAtTheBottomCentreUntilHiddenOrDestroyed) {
  Make();
  Record(AdKind::Banner);
  eng::BannerSettings extra;  // 320x50, bottom centre
  net->LoadBanner("b", "", extra);
  RunUntil(1.f);
  net->Show(AdKind::Banner, "b", "");
  Step();
  const auto& b = net->GetBanner();
  ASSERT_TRUE(b.visible);
  // Centred, (540 - 320) / 2 = 110 from the left, and resting on the lower edge, 960 - 50 = 910
  // from the top.
  EXPECT_EQ(world->FindAnyState("TestAdBanner")->Get<eng::UiImage>()->ScreenRect(),
            (eng::Rect2{110.f, 910.f, 320.f, 50.f}));  // on the 540x960 screen
  EXPECT_FALSE(net->GetOverlay().visible);
  net->HideBanner("b");
  Step();
  EXPECT_FALSE(world->FindAnyState("TestAdBanner")->ActiveSelf());
  // Hiding keeps the loaded ad for another show, while destroying gives it up.
  EXPECT_TRUE(net->IsReady(AdKind::Banner, "b"));
  net->DestroyBanner("b");
  EXPECT_FALSE(net->IsReady(AdKind::Banner, "b"));
  EXPECT_EQ(log, (std::vector<std::string>{"loaded:b", "impression:b"}));
}

// The banner keeps its edge of the screen through every resize, not where the first size put it.
TEST_F(LocalAdNetworkTest, BannerFollowsTheScreenThroughResizes) {
  Make();
  net->LoadBanner("b", "", eng::BannerSettings{});
  RunUntil(1.f);
  net->Show(AdKind::Banner, "b", "");
  Step();
  // The rectangles follow x = (width - 320) / 2 and y = height - 50, so 360x640 gives 20 and 590.
  // The last case goes back to the first size, to show that no shift builds up on the way.
  struct Case {
    int width, height;
    eng::Rect2 rect;
  } cases[] = {{360, 640, {20.f, 590.f, 320.f, 50.f}},
               {1920, 1080, {800.f, 1030.f, 320.f, 50.f}},
               {1280, 720, {480.f, 670.f, 320.f, 50.f}},
               {540, 960, {110.f, 910.f, 320.f, 50.f}}};
  for (const Case& c : cases) {
    // Changes the world's screen in place; one step is enough for the banner to be laid out again.
    world->GetScreen() = {c.width, c.height};
    Step();
    EXPECT_EQ(world->FindAnyState("TestAdBanner")->Get<eng::UiImage>()->ScreenRect(), c.rect)
        << c.width << "x" << c.height;
  }
}

TEST(AdSignal, HandlersMayUnsubscribeWhileItEmitsAndSubscriptionsOutliveIt) {
  // Declared outside the block, so it is still there when the signal has been destroyed.
  eng::AdSubscription late;
  {
    eng::AdSignal<int> signal;
    std::vector<int> seen;
    // Declared before the first handler, which captures it by reference, and filled in after it,
    // so that the first handler runs first.
    eng::AdSubscription second;
    auto first = signal.Subscribe([&](int v) {
      seen.push_back(v);
      second.Reset();  // removed during the emit: not called
    });
    second = signal.Subscribe([&](int v) { seen.push_back(-v); });
    signal.Emit(1);
    signal.Emit(2);
    // A call of the second handler would have left -1 or -2 here. The count below shows that it
    // was removed, not just passed over.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(signal.Count(), 1u);
    late = signal.Subscribe([](int) {});
  }
  late.Reset();  // the signal is gone: nothing happens
}

}  // namespace
