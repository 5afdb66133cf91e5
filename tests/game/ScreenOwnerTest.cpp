// The screens that cover the field, through scene 1: opened and closed in any order, the field's
// drags and the auto merge come back; presses and the back key reach the topmost screen only; the
// strip never sits over a screen; the battle's ready phases and its win screen lead back to the field.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AutoMergeNew.h"
#include "BattleButtonNew.h"
#include "BattleFieldNew.h"
#include "CancelButtonNew.h"
#include "GameValuesNew.h"
#include "LevelUpNew.h"
#include "NewMonsterUINew.h"
#include "NoInternetNew.h"
#include "OfflineRewardManager.h"
#include "PlaygroundFixture.h"
#include "QuitScreenNew.h"
#include "RotateBattleCamNew.h"
#include "ScreenOwner.h"
#include "SoundSettingsNew.h"
#include "State.h"
#include "UiManagerMainNew.h"
#include "WinScreenNew.h"
#include "ads/LocalAdNetwork.h"
#include "headless/HeadlessRunner.h"
#include "script/Script.h"
#include "store/Store.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

// What covers the field is known again the moment a screen's root, or a parent of it, changes (or is
// freed), without waiting for a frame; a screen with a test of its own is asked each time.
class ScreenOwnerAlone : public test::WorldFixture {};

TEST_F(ScreenOwnerAlone, FieldFreeFollowsEveryChangeOfAScreensActivity) {
  auto& owner = world->Create("owner").Add<ScreenOwner>();
  auto& parent = world->Create("parent");
  auto& panel = world->Create("panel", &parent);
  panel.SetActive(false);
  owner.Register("Panel", &panel);
  bool won = false;
  owner.Register("Win", nullptr).OpenWhen([&won] { return won; });
  EXPECT_TRUE(owner.FieldFree());
  panel.SetActive(true);
  EXPECT_FALSE(owner.FieldFree());
  parent.SetActive(false);
  EXPECT_TRUE(owner.FieldFree());
  won = true;
  EXPECT_FALSE(owner.FieldFree());
  won = false;
  parent.SetActive(true);
  EXPECT_FALSE(owner.FieldFree());
  world->Destroy(&parent);
  Step();
  EXPECT_TRUE(owner.FieldFree());  // the root is gone
}

// The owner's frame keeps what it derived until something it reads changes, but what it writes
// (the canvases' order, the field's drag flag) is put back when another hand changed it.
TEST_F(ScreenOwnerAlone, EachFrameRestoresWhatItDerivedAndFollowsAnOpenTest) {
  auto& owner = world->Create("owner").Add<ScreenOwner>();
  auto& values = world->Create("values").Add<GameValuesNew>();
  auto& under = world->Create("under").Add<eng::Canvas>();
  auto& over = world->Create("over").Add<eng::Canvas>();
  under.Object().SetActive(false);
  under.sortOrder = 5;
  over.sortOrder = 1;
  owner.Register("Under", &under.Object()).Raises(&under);
  bool won = false;
  owner.Register("Over", nullptr).OpenWhen([&won] { return won; }).Raises(&over);
  Step();
  EXPECT_TRUE(values.draggable);
  EXPECT_TRUE(ScreenOwner::Draggable(*world));
  under.Object().SetActive(true);
  EXPECT_FALSE(ScreenOwner::Draggable(*world));  // at once, before the owner's next frame
  Step();
  EXPECT_EQ(under.sortOrder, 5);
  EXPECT_FALSE(values.draggable);
  won = true;  // opened later: drawn over the one open under it
  Step();
  EXPECT_EQ(under.sortOrder, 5);
  EXPECT_EQ(over.sortOrder, 6);
  over.sortOrder = 0;
  values.draggable = true;
  Step();
  EXPECT_EQ(over.sortOrder, 6);
  EXPECT_FALSE(values.draggable);
  won = false;
  under.Object().SetActive(false);
  Step();
  EXPECT_EQ(over.sortOrder, 1);
  EXPECT_TRUE(values.draggable);
}

class Screens : public test::PlaygroundFixture {
 public:
  ScreenOwner& Owner() { return *ScreenOwner::In(*world); }
  template <class T>
  T& Find() {
    for (const auto& obj : world->Objects())
      if (!obj->IsDestroyed())
        if (T* b = obj->template Get<T>()) return *b;
    throw std::runtime_error("not in the scene");
  }
  bool Shown(const char* name) {
    eng::SceneObject* o = world->FindAnyState(name);
    return o && o->ActiveInHierarchy();
  }
  bool Click(const std::string& name) {
    const eng::ClickPoint at = eng::ClickByName(*world, name);
    if (!at) return false;
    world->GetInput().FeedMove(*at.centre);
    Step(1);
    world->GetInput().FeedPress(*at.centre);
    Step(1);
    world->GetInput().FeedRelease();
    Step(2);
    return true;
  }
  void Back() {
    world->GetInput().FeedBack();
    Step(2);
  }
  // The first battle from a fresh start is a win: fight it by tapping until the win panel shows.
  void WinABattle() {
    ASSERT_TRUE(Click("BattleButton"));
    ASSERT_TRUE(Click("AttackButton"));
    for (int i = 0; i < 64 * 60 && !Shown("WinPanel"); ++i) {
      if (Shown("TapTap") && i % 4 == 0)
        Click("TapTap");
      else
        Step(1);
    }
    ASSERT_TRUE(Shown("WinPanel"));
  }
  // A win's experience may bring a level: its screen opens once the field shows; collect it.
  void CollectWaitingLevelUp() {
    Step(2);
    if (Owner().Topmost() == "LevelUp") {
      ASSERT_TRUE(Click("LevelUpCollect"));
    }
  }
  // The field is free and playable: nothing open, `draggable`, a drag moves a fighter to an empty
  // slot, and the auto merge counts down again.
  void ExpectFieldPlayable() {
    EXPECT_EQ(Owner().Topmost(), "");
    EXPECT_TRUE(Values().draggable);
    // A merge of the spawner or the auto merge may bring a new fighter level mid-drag: its screen
    // then takes the field (sound), so close it as a player would and drag again.
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
      if (Owner().Topmost() == "NewFighter") Find<NewMonsterUINew>().Close();
      Step(2);
      int from = -1, to = -1;
      for (int s = 0; s < 16; ++s)
        if (LevelOn(s) > 0 && from < 0) from = s;
      for (int s = 15; s >= 0; --s)
        if (LevelOn(s) == 0 && to < 0) to = s;
      ASSERT_TRUE(from >= 0 && to >= 0);
      Drag(from, to);
      Step(30);
      moved = LevelOn(to) > 0;
    }
    EXPECT_TRUE(moved) << "a drag to an empty slot did nothing";
    if (Owner().Topmost() == "NewFighter") Find<NewMonsterUINew>().Close();
    Step(2);
    AutoMergeNew& am = *AutoMergeNew::instance;
    am.mergeTimer = 5.f;
    Step(2);
    EXPECT_LT(am.mergeTimer, 5.f) << "the auto merge is held";
    am.mergeTimer = 0.f;
  }
};

// Each screen opened and closed by its own code path, as the game does.
struct ScreenWay {
  const char* name;
  std::function<void(Screens&, eng::World&)> open, close;
};

class ScreenPairs : public Screens {
 protected:
  std::vector<ScreenWay> Ways() {
    return {
        {"Offline",
         [](Screens&, eng::World& w) {
           OfflineRewardManager::instance->ShowOfflineEarning(
               eng::FormatDateTime(w.Now() - std::chrono::minutes(10)), std::vector<int>{1, 1, 1});
         },
         [](Screens&, eng::World&) { OfflineRewardManager::instance->Collect(1); }},
        {"LevelUp",  // opens once the field is free, as it waits for a free field
         [](Screens&, eng::World&) { GameValuesNew::values->currentEXP = GameValuesNew::values->nextEXP; },
         [](Screens& t, eng::World&) { t.Find<LevelUpNew>().Collect(1); }},
        {"NewFighter",
         [](Screens&, eng::World& w) { w.FindAnyState("NewMonsterUI")->Child(0)->SetActive(true); },
         [](Screens& t, eng::World&) { t.Find<NewMonsterUINew>().Close(); }},
        {"Wheel", [](Screens&, eng::World&) { UiManagerMainNew::instance->OpenWheel(); },
         [](Screens&, eng::World&) { UiManagerMainNew::instance->Close(); }},
        {"Collection", [](Screens&, eng::World&) { UiManagerMainNew::instance->OpenCollection(); },
         [](Screens&, eng::World&) { UiManagerMainNew::instance->Close(); }},
        {"MiniGame",
         [](Screens&, eng::World& w) {
           w.GetStore().SetInt("unlock1", 1);
           UiManagerMainNew::instance->OpenMiniGame();
         },
         [](Screens&, eng::World&) { UiManagerMainNew::instance->Close(); }},
        {"Settings", [](Screens& t, eng::World&) { t.Find<SoundSettingsNew>().TogglePanel(); },
         [](Screens& t, eng::World&) {
           if (t.Find<SoundSettingsNew>().PanelOpen()) t.Find<SoundSettingsNew>().TogglePanel();
         }},
        {"Quit", [](Screens& t, eng::World&) { t.Find<QuitScreenNew>().Open(); },
         [](Screens& t, eng::World&) { t.Find<QuitScreenNew>().Close(); }},
        {"Battle", [](Screens& t, eng::World&) { t.Find<BattleButtonNew>().OnClick(); },
         [](Screens& t, eng::World&) { t.Find<CancelButtonNew>().OnClick(); }},
    };
  }
};

TEST_F(ScreenPairs, EveryPairInEveryOrderEndsWithAPlayableField) {
  const std::vector<ScreenWay> ways = Ways();
  for (size_t a = 0; a < ways.size(); ++a)
    for (size_t b = 0; b < ways.size(); ++b) {
      if (a == b) continue;
      for (const bool closeTopFirst : {true, false}) {
        const ScreenWay& first = ways[a];
        const ScreenWay& second = ways[b];
        SCOPED_TRACE(std::string(first.name) + " then " + second.name +
                     (closeTopFirst ? ", closed top first" : ", closed bottom first"));
        world->LoadScene(1);
        Step(3);
        first.open(*this, *world);
        Step(3);
        second.open(*this, *world);
        Step(3);
        // A screen opened twice does not stack.
        second.open(*this, *world);
        Step(3);
        const ScreenWay& c1 = closeTopFirst ? second : first;
        const ScreenWay& c2 = closeTopFirst ? first : second;
        c1.close(*this, *world);
        Step(3);
        c2.close(*this, *world);
        Step(3);
        // A screen that waited for a free field (the level-up) opens now; it closes as it does.
        for (int i = 0; i < 3 && Owner().Topmost() != ""; ++i) {
          for (const ScreenWay& w : ways)
            if (Owner().Topmost() == w.name) w.close(*this, *world);
          Step(3);
        }
        ExpectFieldPlayable();
        if (HasFailure()) return;
      }
    }
}

// A game that was away: the welcome-back screen, then a level-up that comes during an auto-merge
// slide, then the new-fighter screen the merge opens over it; the same tap that collects the
// level-up must not leave the field frozen.
class ScriptedRun : public test::WorldFixture {
 protected:
  void Start(const std::vector<int>& field, double currentEXP, float mergeTimer, int secondsAway) {
    game::Install(*world, game::LaunchConfig{});
    nlohmann::json record = nlohmann::json::parse(R"({"speedLevel":1,"monsterLevel":1,"incomeLevel":1,
      "gold":0.0,"nextEXP":500.0,"currentEXP":0.0,"level":1,"reward":150.0,"nextSpeedPrice":30000.0,
      "nextMonsterPrice":25000.0,"nextIncomePrice":55000.0,"currentBattle":1,"soundOn":true,"newReward":0.0,
      "highestMonsterLevel":1,"timeToMiniGame":600.0,"speedTimer":0.0,"freespinTimer":0.0})");
    record["monstersOnField"] = field;
    record["currentEXP"] = currentEXP;
    record["mergeTimer"] = mergeTimer;
    record["lastLogin"] = eng::FormatDateTime(clock->Now() - std::chrono::seconds(secondsAway));
    // One file per test: ctest runs the tests of this suite side by side.
    const std::string file = ::testing::TempDir() + "/screens_record_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
    std::ofstream(file) << record.dump();
    std::ostringstream out, err;
    ASSERT_EQ(game::SaveCommand("import", file, *store, out, err), 0) << err.str();
    world->LoadScene(1);
  }
  // A headless run of `script` at 64 frames a second; its times count from this call.
  void Run(const std::string& script, double seconds) {
    eng::ScriptRunner runner;
    game::RegisterScriptVerbs(runner);
    runner.Load(script, "case.script");
    eng::HeadlessRunner headless(*world, &runner, 64);
    for (long f = 0; f < static_cast<long>(seconds * 64); ++f) headless.Frame();
  }
  nlohmann::json State() { return nlohmann::json::parse(game::StateJson(*world)); }
};

TEST_F(ScriptedRun, LevelUpDuringAnAutoMergeSlideLeavesTheFieldPlayable) {
  Start({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 497, 20.f, 600);
  Run("1.5 click OfflineCollect\n4 click LevelUpCollect\n5 press 5 300\n5.1 release\n", 8);
  ScreenOwner* owner = ScreenOwner::In(*world);
  ASSERT_NE(owner, nullptr);
  // The new-fighter screen came over the level-up, so the click meant for the level-up met the
  // new fighter; the tap closed that one and the level-up waits for its own button.
  EXPECT_EQ(owner->Topmost(), "LevelUp");
  EXPECT_FALSE(GameValuesNew::values->draggable);
  Run("0 click LevelUpCollect\n", 1);
  EXPECT_EQ(owner->Topmost(), "") << "every screen of the run was closed";
  EXPECT_EQ(State()["level"], 2);
  EXPECT_TRUE(GameValuesNew::values->draggable);
  const float timer = AutoMergeNew::instance->mergeTimer;
  EXPECT_LT(timer, 19.5f);
  for (int i = 0; i < 64; ++i) world->Step(1.f / 64);
  EXPECT_LT(AutoMergeNew::instance->mergeTimer, timer) << "the auto merge runs on";
}

TEST_F(ScriptedRun, FieldUnderTheBattleScreenTakesNoDrag) {
  Start({0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, 0, 0.f, 0);
  Run("2 click BattleButton\n2.5 drag 4 7\n", 4);
  const nlohmann::json state = State();
  EXPECT_EQ(state["field"], nlohmann::json({0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
}

// The strip: shown on the field when offline, never over a screen, back when the screen closes.
TEST_F(Screens, OfflineStripHidesUnderScreensAndTheWinStaysCollectable) {
  NoInternetNew& strip = Find<NoInternetNew>();
  for (int i = 0; i < 64 && strip.ProbesFinished() == 0; ++i) Step(1);
  ASSERT_TRUE(strip.Offline()) << "the fixture's web client is offline";
  EXPECT_TRUE(strip.PanelShown());
  UiManagerMainNew::instance->OpenWheel();
  Step(1);
  EXPECT_FALSE(strip.PanelShown()) << "under the wheel";
  UiManagerMainNew::instance->Close();
  Step(1);
  EXPECT_TRUE(strip.PanelShown());

  const double gold = Values().gold;
  const double reward = CurrentEnemyReward();
  WinABattle();
  EXPECT_FALSE(strip.PanelShown()) << "over the win panel";
  EXPECT_FALSE(eng::ClickByName(*world, "RetryButton")) << "RETRY would throw the win away";
  ASSERT_TRUE(Click("WinCollect"));
  EXPECT_GE(Values().gold, gold + reward);
  EXPECT_EQ(Values().currentBattle, 2);
  EXPECT_TRUE(strip.PanelShown()) << "back in the next battle's ready phase";
}

TEST_F(Screens, EveryBattleLeadsBackToTheFieldAndTheCameraTurnsOnlyBeforeAFight) {
  RotateBattleCamNew& cam = Find<RotateBattleCamNew>();
  const glm::vec3 start = cam.Object().EulerAngles();
  // A swipe on the playground leaves the battle camera alone.
  world->GetInput().FeedPress({100.f, 500.f});
  Step(1);
  for (int i = 1; i <= 8; ++i) {
    world->GetInput().FeedMove({100.f + 40.f * static_cast<float>(i), 500.f});
    Step(1);
  }
  world->GetInput().FeedRelease();
  Step(1);
  EXPECT_EQ(cam.Object().EulerAngles(), start);

  const double gold = Values().gold;
  const double reward = CurrentEnemyReward();
  WinABattle();
  EXPECT_FALSE(Values().draggable) << "the win panel covers the battle";
  ASSERT_TRUE(Click("WinCollect"));  // Collect leads on to the next battle, in its ready phase
  EXPECT_TRUE(Shown("BattleUI"));
  EXPECT_TRUE(Owner().BattleReady());
  EXPECT_TRUE(Values().draggable) << "the camera may be turned before this fight too";
  EXPECT_TRUE(Find<CancelButtonNew>().Shown());
  cam.Turn({40.f, 0.f}, 0.1f);
  ASSERT_NE(cam.Object().EulerAngles(), start);
  // Back to the field from the ready phase; the next battle opens at the start view.
  ASSERT_TRUE(Click("CancelButton"));
  EXPECT_FALSE(Shown("BattleUI"));
  CollectWaitingLevelUp();
  ASSERT_TRUE(Click("BattleButton"));
  EXPECT_EQ(cam.Object().EulerAngles(), start);
  ASSERT_TRUE(Click("CancelButton"));
  EXPECT_EQ(Values().currentBattle, 2);
  EXPECT_GE(Values().gold, gold + reward);
  ExpectFieldPlayable();
}

TEST_F(Screens, WinScreenLeadsBackToTheFieldWithTheWinPaid) {
  const double gold = Values().gold;
  const double reward = CurrentEnemyReward();
  WinABattle();
  ASSERT_TRUE(Click("WinBackToField"));
  EXPECT_FALSE(Shown("BattleUI"));
  EXPECT_TRUE(Shown("PlaygroundScreen"));
  EXPECT_GE(Values().gold, gold + reward);
  EXPECT_EQ(Values().currentBattle, 2);
  EXPECT_FALSE(Find<WinScreenNew>().Pending());
  CollectWaitingLevelUp();
  ExpectFieldPlayable();
}

// The back key and the drawing order: the topmost screen first, the quit dialog over everything,
// nothing behind a full-screen ad.
TEST_F(Screens, BackKeyClosesTheTopmostScreenBeforeOpeningQuit) {
  QuitScreenNew& quit = Find<QuitScreenNew>();
  struct Case {
    const char* screen;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Wheel", [] { UiManagerMainNew::instance->OpenWheel(); }},
      {"Collection", [] { UiManagerMainNew::instance->OpenCollection(); }},
      {"Settings", [this] { Find<SoundSettingsNew>().TogglePanel(); }},
      {"LevelUp", [this] { Values().currentEXP = Values().nextEXP; }},
      {"NewFighter", [this] { world->FindAnyState("NewMonsterUI")->Child(0)->SetActive(true); }},
      {"Battle", [this] { Find<BattleButtonNew>().OnClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    c.open();
    Step(2);
    ASSERT_EQ(Owner().Topmost(), c.screen);
    Back();
    EXPECT_FALSE(Owner().IsOpen(c.screen));
    EXPECT_FALSE(quit.IsOpen());
    Back();
    EXPECT_TRUE(quit.IsOpen()) << "nothing left to close: the quit dialog";
    Back();
    EXPECT_FALSE(quit.IsOpen());
  }
  EXPECT_EQ(Values().level, 2) << "the back key took the level-up's plain reward";
}

TEST_F(Screens, QuitDialogDrawsAndTakesPressesOverEveryScreen) {
  Values().currentEXP = Values().nextEXP;
  Step(2);
  ASSERT_EQ(Owner().Topmost(), "LevelUp");
  world->FindAnyState("NewMonsterUI")->Child(0)->SetActive(true);  // a merge's new fighter over it
  Step(2);
  ASSERT_EQ(Owner().Topmost(), "NewFighter");
  const int newFighter = world->FindAnyState("NewMonsterUI")->Get<eng::Canvas>()->sortOrder;
  const int levelUp = world->FindAnyState("PlaygroundModals")->Get<eng::Canvas>()->sortOrder;
  EXPECT_GT(newFighter, levelUp) << "the screen opened later draws on top";
  Find<QuitScreenNew>().Open();
  Step(1);
  EXPECT_GT(world->FindAnyState("QuitCanvas")->Get<eng::Canvas>()->sortOrder, newFighter);
  for (const char* button : {"QuitButton", "QuitCancelButton"}) {
    eng::SceneObject* obj = world->Find(button);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(eng::ButtonOf(eng::RaycastUi(*world, eng::UiScreenRect(*obj).Centre())),
              obj->Get<eng::UiButton>())
        << button;
  }
  ASSERT_TRUE(Click("QuitCancelButton"));
  // A tap on the new-fighter screen closes it alone; the level-up stays for its own buttons.
  world->GetInput().FeedPress({270.f, 100.f});
  Step(1);
  world->GetInput().FeedRelease();
  Step(2);
  EXPECT_EQ(Owner().Topmost(), "LevelUp");
  ASSERT_TRUE(Click("LevelUpCollect"));
  ExpectFieldPlayable();
}

TEST_F(Screens, NothingOpensBehindAFullScreenAd) {
  for (int i = 0; i < 64 && !AdsManager::instance->CanShowRewardAd(0); ++i) Step(1);
  ASSERT_TRUE(AdsManager::instance->CanShowRewardAd(0));
  AdsManager::instance->ShowRewardAd(0, [] {});
  Step(2);
  ASSERT_TRUE(ScreenOwner::FullScreenAdShowing());
  Values().currentEXP = Values().nextEXP;  // a level waits
  Back();
  Step(10);
  EXPECT_FALSE(Find<QuitScreenNew>().IsOpen()) << "no quit dialog hidden under the ad";
  EXPECT_FALSE(Owner().IsOpen("LevelUp")) << "the level-up waits for the ad";
  EXPECT_FALSE(Values().draggable);
  world->GetService<eng::LocalAdNetwork>()->Skip();
  Step(4);
  EXPECT_FALSE(ScreenOwner::FullScreenAdShowing());
  EXPECT_EQ(Owner().Topmost(), "LevelUp") << "it opens once the ad has closed";
}

}  // namespace
