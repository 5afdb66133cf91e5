// Loading screen, quit, quit screen and the home/retry saves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Classes/SaveSystemNew.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "LoadPlayGround.h"
#include "LoadingScreen.h"
#include "NoInternetNew.h"
#include "QuitGameNew.h"
#include "QuitScreenNew.h"
#include "SaveFailureNotice.h"
#include "Scenes/SceneFlowUi.h"
#include "Scenes/Scenes.h"
#include "app/Settings.h"
#include "physics/Physics.h"
#include "scene/World.h"
#include "store/Store.h"
#include "support/RunExe.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"
#include "web/CannedWebClient.h"

namespace {

// The expected values follow two slopes. Below 0.8 the bar is 0.6 times the progress, raised to
// 0.4: 0.5 gives 0.3 and so 0.4, while 0.7 gives 0.42. From 0.8 on it is the progress divided by
// 0.9, cut at 1: 0.85 gives 0.9444 and 1 would give 1.11. NaN falls to the 0.4 floor.
TEST(LoadingBar, FloorsAndCeilingsOfTheAsynchronousLoad) {
  struct Case {
    float progress, bar;
  };
  const Case cases[] = {
      {0.f, 0.4f},      {0.18f, 0.4f},
      {0.5f, 0.4f},     {0.7f, 0.42f},
      {0.79f, 0.474f},  {0.8f, 0.8889f},
      {0.85f, 0.9444f}, {0.9f, 1.f},
      {1.f, 1.f},       {std::numeric_limits<float>::quiet_NaN(), 0.4f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LoadingScreen::LoadBarValue(c.progress), c.bar, 1e-4f) << c.progress;
  // Below 0.8 never under 0.4, from 0.8 on never under 0.3, never above 1.
  for (int i = 0; i <= 1000; ++i) {
    // Walks from 0 to 1 in thousandths, ends included, to catch a value out of bounds between the
    // table's points.
    const float p = static_cast<float>(i) / 1000.f;
    const float v = LoadingScreen::LoadBarValue(p);
    EXPECT_GE(v, p < 0.8f ? 0.4f : 0.3f) << p;
    EXPECT_LE(v, 1.f) << p;
  }
}

TEST(LoadingBar, PercantageFormat) {
  struct Case {
    float number;
    const char* text;
  };
  // Rounds to the nearest whole percent: 0.999 is 99.9 and shows 100%, 0.126 is 12.6 and shows
  // 13%. A slightly negative number must not print "-0%", and NaN and infinity show 0% since
  // neither converts to a whole number.
  const Case cases[] = {{0.04f, "4%"},
                        {0.36f, "36%"},
                        {0.f, "0%"},
                        {1.f, "100%"},
                        {0.999f, "100%"},
                        {0.4f, "40%"},
                        {0.474f, "47%"},
                        {0.126f, "13%"},
                        {-0.001f, "0%"},
                        {std::numeric_limits<float>::quiet_NaN(), "0%"},
                        {std::numeric_limits<float>::infinity(), "0%"}};
  // The loop after this one matters because multiples of 0.04f are not exact and may land just
  // under a whole percent, where cutting off the fraction would show one less.
  for (const Case& c : cases) EXPECT_EQ(LoadingScreen::PercantageFormat(c.number), c.text) << c.number;
  // The ten steps before the load, as the sequence computes them.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(LoadingScreen::PercantageFormat(static_cast<float>(i) * 0.04f), std::to_string(4 * i) + "%");
}

// A bare loading scene 0 and a scene 1 built in four stages.
class LoadSequence : public test::WorldFixture {
 protected:
  // The instance pointer is static and outlives a test's world, so it is cleared before a new
  // scene sets it. Scenes are only registered here; each test loads scene 0 itself and may replace
  // it first.
  void SetUp() override {
    LoadingScreen::instance = nullptr;
    world->RegisterScene(0, "Start", [](eng::SceneBuilder& b) {
      b.Stage([](eng::World& w) {
        auto& obj = w.Create("LoadingScreen");
        auto& loading = obj.Add<LoadingScreen>();
        auto& panel = w.Create("LoadingPanel", &obj);
        // Starts hidden, so a test that later finds it active knows the sequence showed it.
        panel.SetActive(false);
        loading.loadingBar = &w.Create("LoadingBar", &panel).Add<eng::UiImage>();
        loading.loadingBar->SetFillAmount(0.f);
        loading.textPercentage = &w.Create("TextPercentage", &panel).Add<eng::UiText>();
        w.Create("LoadPlayGround").Add<LoadPlayGround>();
      });
    });
    world->RegisterScene(1, "PlayGround", [](eng::SceneBuilder& b) {
      // Four small stages spread the load over several frames, which gives the bar some real
      // progress to follow.
      for (int i = 0; i < 4; ++i) b.Stage([i](eng::World& w) { w.Create("Part" + std::to_string(i)); });
    });
  }
};

// Records the bar and text on each frame until the scene switches, then checks the recording as a
// list of runs. Looking at runs of equal fill checks both the values and how long each one stayed.
TEST_F(LoadSequence, PanelRampThenRealProgressThenTheSwitch) {
  world->LoadScene(0);
  LoadingScreen* loading = LoadingScreen::instance;
  ASSERT_NE(loading, nullptr);
  // The panel is still inactive at this point, so the lookup has to include inactive objects.
  eng::SceneObject* panel = world->FindAnyState("LoadingPanel");
  eng::UiImage* bar = loading->loadingBar;
  eng::UiText* text = loading->textPercentage;
  EXPECT_FALSE(panel->ActiveSelf());

  struct Frame {
    float t, fill;
    std::string text;
  };
  std::vector<Frame> frames;
  // The limit of 5 s of game time ends the loop if the switch does not come; the scene name
  // assertion after it then fails.
  while (world->ActiveSceneName() == "Start" && world->GetTime().time < 5.f) {
    Step();
    // Leave before touching panel, bar or text: they belong to the scene that has just been
    // unloaded, and the pointers are no longer valid.
    if (world->ActiveSceneName() != "Start") break;
    EXPECT_TRUE(panel->ActiveSelf());
    frames.push_back({world->GetTime().time, bar->FillAmount(), text->text});
  }
  ASSERT_EQ(world->ActiveSceneName(), "PlayGround");
  EXPECT_NE(world->Find("Part3"), nullptr);
  EXPECT_EQ(LoadingScreen::instance, nullptr) << "the unloaded screen must not stay reachable";

  // Runs of equal fill: 0 over the first second and the first step, then 0.04 .. 0.36 for 0.1 s
  // each, then the load's own progress, never below the 0.4 floor, until the switch.
  struct Run {
    // A stretch of frames in a row with the same fill, with the text of its last frame.
    float fill;
    std::string text;
    int frames;
  };
  std::vector<Run> runs;
  for (const Frame& f : frames) {
    if (runs.empty() || runs.back().fill != f.fill) {
      runs.push_back({f.fill, f.text, 1});
    } else {
      ++runs.back().frames;
      runs.back().text = f.text;  // the first second shows no text until the ramp's first step
    }
  }
  // Ten ramp values plus at least one from the load. Asserted, because the loops below index the
  // first ten directly.
  ASSERT_GE(runs.size(), 11u);
  // One second of waiting and the first 0.1 s step both have a fill of 0, so they merge into one
  // run of about 1.1 s.
  EXPECT_GE(static_cast<float>(runs[0].frames) * kDt, 1.1f);
  EXPECT_LT(static_cast<float>(runs[0].frames) * kDt, 1.15f);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(runs[i].fill, 0.04f * static_cast<float>(i), 1e-6f) << i;
    EXPECT_EQ(runs[i].text, std::to_string(4 * i) + "%") << i;
    if (i > 0) {
      // A step can end only on a frame, so its length may be off by one frame.
      EXPECT_NEAR(static_cast<float>(runs[i].frames) * kDt, 0.1f, kDt) << i;
    }
  }
  int loadingFrames = 0;
  // From index 10 on the bar shows the load itself. How many runs there are depends on how
  // progress falls on frames, so only the floor and the match between text and fill are checked.
  for (size_t i = 10; i < runs.size(); ++i) {
    loadingFrames += runs[i].frames;
    EXPECT_GE(runs[i].fill, 0.4f) << i;
    EXPECT_EQ(runs[i].text, LoadingScreen::PercantageFormat(runs[i].fill));
  }
  EXPECT_GE(loadingFrames, 4);  // one stage per frame
}

// Registers scene 0 again without a LoadingScreen. LoadPlayGround must then skip the ramp and
// switch within two frames, leaving a log line that says why.
TEST_F(LoadSequence, WithoutALoadingScreenThePlaygroundStillLoads) {
  world->RegisterScene(0, "Start", [](eng::SceneBuilder& b) {
    b.Stage([](eng::World& w) { w.Create("LoadPlayGround").Add<LoadPlayGround>(); });
  });
  world->LoadScene(0);
  Step(2);
  EXPECT_EQ(world->ActiveSceneName(), "PlayGround");
  EXPECT_TRUE(world->GetLog().Contains("LoadPlayGround: no loading screen; loading the playground at once"));
}

class QuitGame : public test::WorldFixture {};

// The delay is measured in scaled time: at a scale of 0.5 the 0.3 s take about 0.6 s of real time.
TEST_F(QuitGame, AfterPointThreeSecondsOfGameTime) {
  for (float scale : {1.f, 0.5f}) {
    // A new world for each scale, since the quit request of the previous round would end the wait
    // at once.
    world = MakeWorld();
    world->SetTimeScale(scale);
    auto& quit = world->Create("Quit").Add<QuitGameNew>();
    Step();
    const float clickedAt = world->GetTime().time;
    // Clicked twice in the same frame; the time is counted from the first.
    quit.OnClick();
    quit.OnClick();  // a second click does not move the quit
    while (!world->QuitRequested() && world->GetTime().realTime < 5.f) Step();
    ASSERT_TRUE(world->QuitRequested()) << scale;
    const float gameTime = world->GetTime().time - clickedAt;
    // The quit can come only on a frame, so it may be late by about one frame but not early.
    EXPECT_GE(gameTime, 0.3f) << scale;
    EXPECT_LT(gameTime, 0.3f + 1.5f * kDt) << scale;
  }
}

// Scene 1 with the real game manager, playground and scene-flow parts; a store on disk, so a test
// can read what reached the disk at the moment of a save.
class SceneFlowUi : public test::WorldFixture {
 protected:
  test::TempDir dir;
  // Answers web requests without a network, and a test can switch it to offline.
  std::shared_ptr<eng::CannedWebClient> web = std::make_shared<eng::CannedWebClient>();

  // The store on disk has to be in place before MakeWorld, and physics, UI and the game's services
  // before the scene loads, because the parts built by the stages use them. The test starts with
  // scene 1 loaded and two frames run.
  void SetUp() override {
    store = eng::Store::Open(dir / "prefs.sqlite");
    world = MakeWorld();
    LoadingScreen::instance = nullptr;
    eng::InstallPhysics(*world);
    eng::InstallUi(*world);
    auto settings = std::make_shared<eng::Settings>();
    std::string error;
    ASSERT_TRUE(game::LoadDefaultSettings(*settings, &error)) << error;
    game::Install(*world, game::LaunchConfig{settings, web, "fill", true});
    world->RegisterScene(0, "Start",
                         [](eng::SceneBuilder& b) { b.Stage([](eng::World& w) { w.Create("Start"); }); });
    world->RegisterScene(1, "PlayGround", [](eng::SceneBuilder& b) {
      // The stages run on later frames, after this function has returned, so each holds a share of
      // the references. Earlier stages fill them in and later ones read them, which makes the
      // stage order matter. A reload builds a new set.
      auto refs = std::make_shared<game::SceneRefs>();
      b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildSceneFlowUi(w, *refs); });
    });
    world->LoadScene(1);
    Step(2);
  }

  // Finds the button's centre as a player would press it, so a hidden or covered button fails with
  // the reason. The assertion leaves only this helper; the calling test carries on. Press and
  // release are fed together and two frames let them take effect.
  void Click(const std::string& name) {
    eng::ClickPoint at = eng::ClickByName(*world, name);
    ASSERT_TRUE(at) << at.error;
    world->GetInput().FeedPress(*at.centre);
    world->GetInput().FeedRelease();
    Step(2);
  }
  // What is on disk now, through a second connection.
  std::unique_ptr<eng::Store> Disk() { return eng::Store::Open(dir / "prefs.sqlite"); }
};

TEST_F(SceneFlowUi, HomeStoresPlayTimeBeforeTheSaveFlushesAndGoesToSceneZero) {
  RunUntil(3.f);
  ASSERT_NE(GameValuesNew::values, nullptr);
  // Copied before the click, because going home unloads the manager that holds it.
  const float playTime = GameValuesNew::values->playTime;
  Click("HomeButton");
  EXPECT_EQ(world->ActiveSceneName(), "Start");
  auto disk = Disk();
  // The record's flush carried "PlayTime": it was stored first.
  ASSERT_TRUE(disk->HasKey("PlayTime"));
  // Time keeps running in the two frames of the click, hence the tolerance. The next check rules
  // out a stored zero or a leftover from an earlier moment.
  EXPECT_NEAR(disk->GetFloat("PlayTime"), playTime, 2 * kDt);
  EXPECT_GT(disk->GetFloat("PlayTime"), 2.5f);
  EXPECT_TRUE(disk->HasKey("gameData"));
  EXPECT_TRUE(world->GetLog().Contains("Game saved"));
}

TEST_F(SceneFlowUi, OfflinePanelDoesNotCoverThePlaygroundAndRetryStoresPlayTimeSavesAndReloads) {
  // Checked before going offline, so the panel seen later is the result of the failed probe.
  EXPECT_FALSE(world->Find("NoInternet")->Get<NoInternetNew>()->PanelShown());
  web->SetOffline(true);
  RunUntil(12.f);  // the probe at 10 s fails
  auto* watcher = world->Find("NoInternet")->Get<NoInternetNew>();
  EXPECT_TRUE(watcher->PanelShown());
  // The strip takes presses on its button only: the field under it is still reachable.
  EXPECT_EQ(eng::RaycastUi(*world, {static_cast<float>(world->GetScreen().width) * 0.25f, 30.f}), nullptr);
  EXPECT_TRUE(eng::ClickByName(*world, "HomeButton")) << eng::ClickByName(*world, "HomeButton").error;

  // The reloaded manager has the same name, so the object's id is what tells the new one from the
  // old.
  const uint64_t managerBefore = world->Find("GameManager")->Id();
  const float playTime = GameValuesNew::values->playTime;
  Click("RetryButton");
  auto disk = Disk();
  ASSERT_TRUE(disk->HasKey("PlayTime"));
  EXPECT_NEAR(disk->GetFloat("PlayTime"), playTime, 2 * kDt);
  EXPECT_TRUE(disk->HasKey("gameData"));
  EXPECT_EQ(world->ActiveSceneName(), "PlayGround");
  EXPECT_NE(world->Find("GameManager")->Id(), managerBefore) << "the scene was reloaded";

  // The reloaded strip answers the press at once and says it is checking until the probe answers.
  Step(2);
  // Looked up again because the reload destroyed the watcher fetched earlier in this test.
  watcher = world->Find("NoInternet")->Get<NoInternetNew>();
  const auto* label = world->Find("RetryButton")->Child(0)->Get<eng::UiText>();
  EXPECT_TRUE(watcher->PanelShown());
  EXPECT_TRUE(watcher->Checking());
  EXPECT_EQ(label->text, "Checking...");
  EXPECT_FALSE(eng::ClickByName(*world, "RetryButton")) << "not pressable while checking";
  // The checking state is held for a minimum time even when the answer comes sooner, so the test
  // waits that long plus a 0.2 s margin before it expects the button back.
  RunUntil(world->GetTime().realTime + NoInternetNew::kCheckingAtLeast + 0.2f);
  EXPECT_FALSE(watcher->Checking());
  EXPECT_EQ(label->text, "RETRY");
  EXPECT_TRUE(watcher->PanelShown()) << "still offline";
  EXPECT_TRUE(eng::ClickByName(*world, "RetryButton"));
}

// Opens the screen three times, once for each way out: the back key, the cancel button and the
// quit button. Only the last may request a quit.
TEST_F(SceneFlowUi, BackKeyOpensAndClosesTheQuitScreenWhoseButtonQuits) {
  auto* quitScreen = world->Find("QuitScreen")->Get<QuitScreenNew>();
  EXPECT_FALSE(quitScreen->IsOpen());
  // While the screen is closed its button cannot be found for a click.
  EXPECT_FALSE(eng::ClickByName(*world, "QuitButton"));
  world->GetInput().FeedBack();
  Step();
  EXPECT_TRUE(quitScreen->IsOpen());
  world->GetInput().FeedBack();
  Step();
  EXPECT_FALSE(quitScreen->IsOpen());

  world->GetInput().FeedBack();
  Step();
  Click("QuitCancelButton");
  EXPECT_FALSE(quitScreen->IsOpen());
  EXPECT_FALSE(world->QuitRequested());

  world->GetInput().FeedBack();
  Step();
  Click("QuitButton");
  const float clickedAt = world->GetTime().time - kDt;  // released on the first of the two frames
  while (!world->QuitRequested() && world->GetTime().time < clickedAt + 1.f) Step();
  EXPECT_TRUE(world->QuitRequested());
  // Confirms that the button on this screen keeps the same 0.3 s delay as the quit component
  // tested alone.
  EXPECT_NEAR(world->GetTime().time - clickedAt, 0.3f, 2 * kDt);
}

}  // namespace

namespace {

// Makes the database refuse the record, then checks the notice, the old record on disk and the
// running game, and lastly lifts the refusal to see that the next save clears the notice.
TEST_F(SceneFlowUi, FailingSavesShowANoticeWhilePlayGoesOnAndTheNextSavePointRetries) {
  RunUntil(1.f);
  auto* notice = world->Find("SaveNotice")->Get<SaveFailureNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->Shown());
  // Waits for any save in flight, so the text read next is the last one committed before writes
  // start to fail.
  world->GetStore().Drain();
  const std::string committed = Disk()->GetString("gameData");  // what saving as it changed wrote
  {
    // A full disk, as far as the store can tell: every write of the record is refused.
    auto disk = Disk();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // The trigger aborts inserts of the "gameData" key alone, so other keys can still be written.
    // It is made through a separate connection and lives in the file, so the game's store meets it
    // on its next save.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER full BEFORE INSERT ON prefs WHEN NEW.key = 'gameData' "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Pausing is a save point, so this forces an attempt while the trigger is in place.
  world->PostPause(true);
  Step(2);
  world->PostPause(false);
  Step(2);
  EXPECT_TRUE(notice->Shown());
  EXPECT_TRUE(world->GetStore().LastSaveFailed());
  {
    // Read past the store, which would not open a file with a trigger.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sval FROM prefs WHERE key = 'gameData'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The refused write must leave the earlier record whole, not half replaced or removed.
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), committed);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  // The notice takes no presses: the screen under it is still reachable.
  const eng::SceneObject* panel = world->Find("SaveNoticePanel");
  ASSERT_NE(panel, nullptr);
  // The panel's image ignores raycasts, so presses pass through to what lies below.
  EXPECT_FALSE(panel->Get<eng::UiImage>()->raycastTarget);

  const double gold = GameValuesNew::values->gold;
  RunUntil(5.f);
  // Income arriving after the failure shows that a failed save does not stop the game.
  EXPECT_GT(GameValuesNew::values->gold, gold) << "play goes on";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // With the trigger gone the record can be written again, and the store will also open the file
    // for the check at the end.
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER full", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Losing focus is a save point too. This save succeeds, and that success is what hides the
  // notice.
  world->PostFocus(false);
  Step(2);
  EXPECT_FALSE(notice->Shown());
  auto saved = SaveSystemNew::FromJson(Disk()->GetString("gameData"), nullptr);
  ASSERT_TRUE(saved);
  // The retry writes the values as they are now, including the gold earned while saves were
  // failing, and not the record that was refused.
  EXPECT_EQ(saved->gold, GameValuesNew::values->gold);
}

}  // namespace
