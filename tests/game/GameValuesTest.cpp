#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "Classes/FighterTables.h"
#include "Classes/GameClock.h"
#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "IncomePopUpNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "OfflineRewardManager.h"
#include "app/DateTime.h"
#include "audio/AudioClip.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "render/WorldText.h"
#include "scene/Template.h"
#include "store/Store.h"
#include "support/WorldFixture.h"

namespace {

// A "GameManager" with the game values and the collection (no playground), a "Trashbin", a screen
// and the ad facade. The store is read when the values are made, so tests fill it first.
class GameValues : public test::WorldFixture {
 protected:
  eng::SceneObject* gameManager = nullptr;
  GameValuesNew* values = nullptr;
  eng::SceneObject* trashbin = nullptr;
  eng::SceneObject* screen = nullptr;

  void Make() {
    AdsManager::instance = nullptr;  // the facade keeps the one of a world already gone
    world->Create("Ads").Add<AdsManager>();
    gameManager = &world->Create("GameManager");
    values = &gameManager->Add<GameValuesNew>();
    gameManager->Add<MonsterCollectionsNew>();
    values->pfIncomePopUp = eng::MakeTemplate("IncomePopUp", [](eng::SceneObject& root) {
      root.Add<eng::WorldText>();
      root.Add<IncomePopUpNew>();
    });
    trashbin = &world->Create("Trashbin");
    screen = &world->Create("PlaygroundUI");
    values->playgroundUI = screen;
  }
  // A fighter earning `income` per tick; its own behaviour is kept from running so the test sets it.
  MonsterNew& Fighter(double income, glm::vec3 at) {
    eng::SceneObject& obj = world->Create("Fighter");
    obj.tag = "Monster";
    obj.SetPosition(at);
    auto& m = obj.Add<MonsterNew>();
    m.SetEnabled(false);
    m.income = income;
    return m;
  }
  void SaveRecord(const GameDataNew& r) { store->SetString("gameData", SaveSystemNew::ToJson(r)); }
  int Ads() const { return world->GetLog().Count("Show Inter Ad"); }
};

TEST_F(GameValues, WorkedPricesAndRewards) {
  Make();
  Step();
  EXPECT_EQ(values->nextEXP, 500.0);
  EXPECT_EQ(values->reward, 150.00000596046448);
  struct Case {
    int level;
    double speed, monster, income;
  };
  const Case cases[] = {
      {1, 30000, 25000, 55000},
      {2, 60000, 90000, 165000},  // 3.6f x 25000 rounds to 90000 in float
      {3, 120000, 323999.96875, 495000},
  };
  for (const Case& c : cases) {
    values->speedLevel = values->monsterLevel = values->incomeLevel = c.level;
    values->SetPrice();
    EXPECT_EQ(values->nextSpeedPrice, c.speed) << c.level;
    EXPECT_EQ(values->nextMonsterPrice, c.monster) << c.level;
    EXPECT_EQ(values->nextIncomePrice, c.income) << c.level;
  }
}

TEST_F(GameValues, HighLevelsStayFinite) {
  Make();
  Step();
  double previous = 0;
  for (int level : {50, 52, 53, 54, 56, 60, 100, 440, 441, 1000, std::numeric_limits<int>::max()}) {
    values->level = level;
    values->SetExpAndReward();
    ASSERT_TRUE(std::isfinite(values->nextEXP)) << level;
    ASSERT_TRUE(std::isfinite(values->reward)) << level;
    EXPECT_GE(values->nextEXP, previous) << level;  // thresholds never fall as the level rises
    previous = values->nextEXP;
  }
  // Still the float value while the float form holds, the double formula after it.
  values->level = 52;
  values->SetExpAndReward();
  EXPECT_EQ(values->nextEXP, static_cast<double>(static_cast<float>(std::pow(5.0, 51.0)) * 500.f));
  values->level = 56;
  values->SetExpAndReward();
  EXPECT_EQ(values->nextEXP, std::pow(5.0, 55.0) * 500.0);
  EXPECT_TRUE(
      world->GetLog().Contains("SetExpAndReward: nextEXP is beyond the largest number; kept at the largest"));

  values->speedLevel = values->monsterLevel = values->incomeLevel = std::numeric_limits<int>::max();
  values->SetPrice();
  EXPECT_EQ(values->nextSpeedPrice, std::numeric_limits<double>::max());
  EXPECT_EQ(values->nextMonsterPrice, std::numeric_limits<double>::max());
  EXPECT_EQ(values->nextIncomePrice, std::numeric_limits<double>::max());

  // Gold at the top stays at the top instead of becoming infinite, and the save reads back.
  values->gold = std::numeric_limits<double>::max();
  values->gold = GameValuesNew::AddAmount(values->gold, 1e308);
  EXPECT_EQ(values->gold, std::numeric_limits<double>::max());
  values->SaveNow();
  ASSERT_TRUE(SaveSystemNew::FromJson(store->GetString("gameData"), nullptr));
}

struct InactivityCase {
  const char* name;
  float interDelay;  // set after the first frame
  bool screenActive;
  bool held;
  bool draggable;
  int removeAds;
  float seconds;
  int ads;  // interstitials shown
  float inactiveAfter;
};
void PrintTo(const InactivityCase& c, std::ostream* os) {
  *os << c.name;
}

class Inactivity : public GameValues, public ::testing::WithParamInterface<InactivityCase> {};

TEST_P(Inactivity, CountsAndShowsInterstitial) {
  const InactivityCase& c = GetParam();
  store->SetInt("removeAds", c.removeAds);
  Make();
  Step();
  values->interDelay = c.interDelay;
  values->inactiveTimer = 0;
  values->draggable = c.draggable;
  screen->SetActive(c.screenActive);
  if (c.held) world->GetInput().FeedPress({10, 10});
  Step(static_cast<int>(c.seconds * 64));
  EXPECT_EQ(Ads(), c.ads);
  EXPECT_FLOAT_EQ(values->inactiveTimer, c.inactiveAfter);
}

INSTANTIATE_TEST_SUITE_P(
    GameValues, Inactivity,
    ::testing::Values(
        // Right after an interstitial (interDelay below 16) inactivity does not count at all.
        InactivityCase{"RecentAd", 0, true, false, true, 0, 15.f, 0, 0.f},
        // From 16 s on it counts: 4 s of it after 20 s.
        InactivityCase{"CountsFrom16", 0, true, false, true, 0, 20.f, 0, 4.f},
        // 20 s idle with interDelay >= 30 and a screen up: one interstitial, both timers restart.
        InactivityCase{"Interstitial", 30, true, false, true, 0, 20.f, 1, 0.f},
        // No screen up: no interstitial, but the inactivity restarts.
        InactivityCase{"NoScreen", 30, false, false, true, 0, 20.f, 0, 0.f},
        // The player bought no-ads: none shown.
        InactivityCase{"AdsRemoved", 30, true, false, true, 1, 20.f, 0, 0.f},
        // A held touch keeps the timer at 0.
        InactivityCase{"HeldTouch", 30, true, true, true, 0, 25.f, 0, 0.f},
        // Not on the playground (not draggable, no wheel): inactivity keeps counting, no ad.
        InactivityCase{"NotDraggable", 30, true, false, false, 0, 21.f, 0, 21.f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GameValues, InterstitialExactlyAfterTwentySeconds) {
  Make();
  Step();  // first run: interDelay = 30
  values->inactiveTimer = 0;
  Step(1279);
  EXPECT_EQ(Ads(), 0);
  Step();
  EXPECT_EQ(Ads(), 1);
  EXPECT_EQ(values->interDelay, 0.f);
  // The next one needs 30 s of pacing and 20 s of inactivity again.
  Step(64 * 29);
  EXPECT_EQ(Ads(), 1);
}

TEST_F(GameValues, TimersCountDown) {
  Make();
  Step();
  values->freespinTimer = 0.01f;
  values->timeToMiniGame = 0.01f;
  Step(3);
  EXPECT_EQ(values->freespinTimer, 0.f);
  // The mini-game countdown stops once below 0, at most one frame below.
  EXPECT_FLOAT_EQ(values->timeToMiniGame, 0.01f - 1.f / 64);
  const float play = values->playTime;
  world->SetTimeScale(0.5f);
  Step(64);
  EXPECT_FLOAT_EQ(values->playTime - play, 0.5f);  // scaled time
}

TEST_F(GameValues, IncomeLoopWithoutFighters) {
  Make();
  values->gold = 10;
  RunUntil(4.5f);
  EXPECT_EQ(values->gold, 10);
  EXPECT_EQ(values->currentEXP, 0);
  EXPECT_EQ(trashbin->ChildCount(), 0);
  EXPECT_TRUE(world->FindBehaviours<IncomePopUpNew>().empty());
}

TEST_F(GameValues, IncomeLoopPaysEveryTwoSeconds) {
  Make();
  Fighter(5, {1, 0, 2});
  Fighter(7.5, {-1, 0, 0});
  Step();  // time 1/64: the loop's first wait ends at 2 + 1/64
  Step(127);
  EXPECT_EQ(values->gold, 0);
  Step();
  EXPECT_EQ(values->gold, 25);  // (5 + 7.5) x 2
  EXPECT_EQ(values->currentEXP, 25);
  auto popUps = world->FindBehaviours<IncomePopUpNew>();
  ASSERT_EQ(popUps.size(), 2u);
  EXPECT_EQ(popUps[0]->text, "+10");
  EXPECT_EQ(popUps[1]->text, "+15");
  ASSERT_NE(popUps[0]->label, nullptr);
  EXPECT_EQ(popUps[0]->label->text, "+10");
  EXPECT_EQ(popUps[0]->Object().Parent(), trashbin);
  EXPECT_EQ(popUps[0]->Object().Position(), glm::vec3(1, 1, 2));
  // It rises and fades, and is gone after a second.
  Step(32);
  EXPECT_GT(popUps[0]->Object().Position().y, 1.f);
  EXPECT_LT(popUps[0]->alpha, 1.f);
  EXPECT_EQ(popUps[0]->label->alpha, popUps[0]->alpha);
  Step(33);
  EXPECT_TRUE(world->FindBehaviours<IncomePopUpNew>().empty());
  EXPECT_EQ(trashbin->ChildCount(), 0);
  RunUntil(4.1f);
  EXPECT_EQ(values->gold, 50);
}

TEST_F(GameValues, FirstPlayPath) {
  Make();
  EXPECT_FALSE(values->available);
  EXPECT_TRUE(world->GetLog().Contains("Game data not found"));
  EXPECT_EQ(values->lastLogin, "2026-12-29 12:00:00");
  Step();
  EXPECT_EQ(GameValuesNew::values, values);
  EXPECT_TRUE(values->loaded);
  EXPECT_TRUE(values->draggable);
  EXPECT_EQ(values->trashbin, trashbin);
  EXPECT_EQ(values->interDelay, 30.f + 1.f / 64);  // set when it first ran, then its first frame
  EXPECT_EQ(values->currentBattle, 1);
  EXPECT_EQ(values->timeToMiniGame, 600.f);  // the first frame ends before the countdowns
  EXPECT_EQ(MonsterCollectionsNew::instance->highestMonsterLevel, 1);
  EXPECT_NE(MonsterCollectionsNew::instance->strongestMonster, nullptr);
}

TEST_F(GameValues, RestorePath) {
  GameDataNew r;
  r.speedLevel = 2;
  r.monsterLevel = 3;
  r.incomeLevel = 2;
  r.gold = 1000;
  r.level = 2;
  r.nextSpeedPrice = 1;  // saved prices are recomputed from the levels
  r.currentBattle = 4;
  r.soundOn = false;
  r.newReward = 250;
  r.highestMonsterLevel = 5;
  r.timeToMiniGame = 12.5f;
  r.freespinTimer = 100;
  r.lastLogin = "2026-12-29 11:59:00";  // 60 s ago
  SaveRecord(r);
  store->SetFloat("PlayTime", 77.f);
  store->SetFloat("sound_volume", 0.f);
  Make();
  EXPECT_TRUE(values->available);
  EXPECT_EQ(values->gold, 1000);
  EXPECT_EQ(values->playTime, 77.f);
  EXPECT_EQ(values->freespinTimer, 40.f);
  EXPECT_EQ(values->lastLogin, "2026-12-29 11:59:00");
  Step();
  EXPECT_EQ(values->gold, 1250);
  EXPECT_EQ(values->newReward, 0);
  EXPECT_EQ(values->nextSpeedPrice, 60000);
  EXPECT_EQ(values->nextMonsterPrice, 323999.96875);
  EXPECT_EQ(values->nextEXP, 2500);
  EXPECT_EQ(values->currentBattle, 4);
  EXPECT_FALSE(values->soundOn);
  EXPECT_EQ(MonsterCollectionsNew::instance->highestMonsterLevel, 5);
  EXPECT_EQ(values->timeToMiniGame, 12.5f - 1.f / 64);
}

TEST_F(GameValues, LastLoginInTheFutureCountsAsNoTimeAway) {
  struct Case {
    const char* lastLogin;
    float freespin;
  };
  for (const Case& c :
       {Case{"2027-06-01 00:00:00", 100}, Case{"not a date", 100}, Case{"2026-12-29 11:58:20", 0}}) {
    GameDataNew r;
    r.freespinTimer = 100;
    r.lastLogin = c.lastLogin;
    SaveRecord(r);
    store->DeleteKey(GameClock::kLatestKey);  // each case a game that saw nothing later
    world = MakeWorld();
    Make();
    EXPECT_EQ(values->freespinTimer, c.freespin) << c.lastLogin;  // 100 s ago: down to 0, not below
    if (c.freespin == 100) {
      EXPECT_EQ(values->lastLogin, "2026-12-29 12:00:00") << c.lastLogin;
    }
  }
}

TEST_F(GameValues, RecordOutsideTheTablesIsKeptWithin) {
  GameDataNew r;
  r.speedLevel = -5;
  r.monsterLevel = 1000;
  r.level = 0;
  r.currentBattle = 2'000'000;
  r.highestMonsterLevel = 999;
  r.monstersOnField[3] = 77;
  r.monstersOnField[4] = -2;
  SaveRecord(r);
  Make();
  Step(2);
  const auto& collections = *MonsterCollectionsNew::instance;
  EXPECT_EQ(values->speedLevel, 1);
  EXPECT_EQ(values->monsterLevel, collections.AllyLevelCount());
  EXPECT_EQ(values->level, 1);
  EXPECT_EQ(values->currentBattle, kLastBattle);
  EXPECT_EQ(collections.highestMonsterLevel, collections.AllyLevelCount());
  EXPECT_EQ(values->gameData->monstersOnField[3], collections.AllyLevelCount());
  EXPECT_EQ(values->gameData->monstersOnField[4], 0);  // an empty platform
  EXPECT_TRUE(
      world->GetLog().Contains("Game data: member 'speedLevel' is -5, outside 1..1000000; kept at 1"));
  EXPECT_TRUE(world->GetLog().Contains(
      "Game data: member 'monstersOnField[4]' is -2, outside 0..1000000; kept at 0"));
  EXPECT_TRUE(world->GetLog().Contains("Game data: monsterLevel 1000 is outside 1.." +
                                       std::to_string(collections.AllyLevelCount()) + "; kept at " +
                                       std::to_string(collections.AllyLevelCount())));
  EXPECT_TRUE(std::isfinite(values->nextMonsterPrice));
}

TEST_F(GameValues, SavesOnPauseFocusLossAndQuit) {
  struct Case {
    const char* name;
    void (*post)(eng::World&);
    const char* line;  // logged after "Game saved", or null
  };
  const Case cases[] = {
      {"pause", [](eng::World& w) { w.PostPause(true); }, "Pause"},
      {"focus", [](eng::World& w) { w.PostFocus(false); }, nullptr},
      {"quit", [](eng::World& w) { w.PostQuit(); }, "Quit"},
  };
  for (const Case& c : cases) {
    store->DeleteAll();
    world = MakeWorld();
    Make();
    Step(10);
    values->gold = 321;
    c.post(*world);
    Step();
    ASSERT_TRUE(store->HasKey("gameData")) << c.name;
    auto saved = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
    ASSERT_TRUE(saved) << c.name;
    EXPECT_EQ(saved->gold, 321) << c.name;
    EXPECT_FLOAT_EQ(store->GetFloat("PlayTime"), 10.f / 64) << c.name;
    const auto& lines = world->GetLog().Lines();
    auto saved_at = std::find(lines.begin(), lines.end(), "Game saved");
    ASSERT_NE(saved_at, lines.end()) << c.name;
    if (c.line) {
      ASSERT_NE(saved_at + 1, lines.end());
      EXPECT_EQ(*(saved_at + 1), c.line) << c.name;
    } else {
      EXPECT_FALSE(world->GetLog().Contains("Pause"));
      EXPECT_FALSE(world->GetLog().Contains("Quit"));
    }
  }
  // Resuming and regaining focus save nothing.
  store->DeleteAll();
  world = MakeWorld();
  Make();
  Step();
  world->PostPause(false);
  world->PostFocus(true);
  Step();
  EXPECT_FALSE(store->HasKey("gameData"));
}

TEST_F(GameValues, SaveBeforeTheFirstFrameKeepsTheField) {
  // A loaded game paused before its first frame restored the field saves the field it loaded.
  GameDataNew r;
  r.gold = 5;
  r.highestMonsterLevel = 4;
  r.monstersOnField[2] = 4;
  r.mergeTimer = 9;
  SaveRecord(r);
  Make();
  values->SaveNow();
  auto saved = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->monstersOnField[2], 4);
  EXPECT_EQ(saved->highestMonsterLevel, 4);
  EXPECT_EQ(saved->mergeTimer, 9.f);
  // A new game has nothing to save until its first frame placed the starting fighters.
  store->DeleteAll();
  world = MakeWorld();
  Make();
  values->SaveNow();
  EXPECT_FALSE(store->HasKey("gameData"));
  EXPECT_TRUE(world->GetLog().Contains("Save skipped: the new game has not started yet"));
}

TEST_F(GameValues, SoundFollowsTheSettings) {
  store->SetFloat("sound_volume", 0.f);
  store->SetFloat("music_volume", 0.f);
  Make();
  auto& output = eng::HeadlessAudioOutput::Install(*world);
  eng::AudioClips::Of(*world).Register("Audio/Ding", 0.5f);
  eng::AudioClips::Of(*world).Register("Audio/Other", 0.5f);
  auto& source = gameManager->Add<eng::AudioSource>();
  auto& music = world->Create("Music").Add<eng::AudioSource>();
  values->bgm = &music;
  Step();
  EXPECT_FALSE(values->soundOn);
  EXPECT_FALSE(music.Enabled());
  source.clip = eng::AudioClips::Load(*world, "Audio/Ding");
  values->PlaySoundNew(&source, eng::AudioClips::Load(*world, "Audio/Other"));
  EXPECT_EQ(output.Plays().size(), 0u);
  EXPECT_EQ(source.clip->name, "Audio/Ding");  // nothing changes while sound is off
  values->soundOn = true;
  values->PlaySoundNew(&source);  // no clip: the source's own
  values->PlaySoundNew(&source, eng::AudioClips::Load(*world, "Audio/Other"));
  values->PlaySoundNew(nullptr);
  ASSERT_EQ(output.Plays().size(), 2u);
  EXPECT_EQ(output.Plays()[0].clip, "Audio/Ding");
  EXPECT_EQ(output.Plays()[1].clip, "Audio/Other");
  EXPECT_EQ(source.clip->name, "Audio/Other");
}

struct Recorder : IObserverNew {
  std::vector<GameActionNew> seen;
  void OnNotify(GameActionNew a) override { seen.push_back(a); }
};

TEST_F(GameValues, CollectionFromAnotherFolder) {
  // A folder without the table files gives the built-in tables, and says so in every world.
  const std::string saved = MonsterCollectionsNew::tablesDir;
  MonsterCollectionsNew::tablesDir = ::testing::TempDir() + "brawlyard_no_tables";
  for (int i = 0; i < 2; ++i) {
    world = MakeWorld();
    auto& collection = world->Create("GameManager").Add<MonsterCollectionsNew>();
    EXPECT_EQ(collection.AllyLevelCount(), kAllyLevelCount);
    EXPECT_EQ(collection.EnemyCount(), kEnemyEntryCount);
    bool said = false;
    for (const auto& line : world->GetLog().Lines())
      said = said || line.find("using the built-in tables") != std::string::npos;
    EXPECT_TRUE(said) << i;
  }
  MonsterCollectionsNew::tablesDir = saved;

  auto& collection = *MonsterCollectionsNew::instance;
  Recorder recorder;
  collection.AddObserver(&recorder);
  collection.LoadCollection(0);
  EXPECT_EQ(collection.highestMonsterLevel, 1);
  EXPECT_EQ(collection.strongestMonster, &collection.allies[0]);
  collection.LoadCollection(7);
  EXPECT_EQ(collection.strongestMonster->level, 7);
  EXPECT_EQ(recorder.seen,
            (std::vector<GameActionNew>{GameActionNew::CollectionReady, GameActionNew::CollectionReady}));
  EXPECT_EQ(&collection.Ally(1000), &collection.allies.back());
  EXPECT_EQ(&collection.Enemy(-3), &collection.enemies.front());
}

TEST_F(GameValues, SingletonFollowsTheObject) {
  Make();
  EXPECT_EQ(GameValuesNew::values, nullptr);  // set when it first runs
  Step();
  EXPECT_EQ(GameValuesNew::values, values);
  world->Destroy(gameManager);
  Step();
  EXPECT_EQ(GameValuesNew::values, nullptr);
  Make();
  Step();
  world.reset();  // a world going away takes its singletons with it
  EXPECT_EQ(GameValuesNew::values, nullptr);
  EXPECT_EQ(MonsterCollectionsNew::instance, nullptr);
}

}  // namespace

namespace {

// A clock set back and then forward again: each run counts time away from the latest time any run
// has seen, so the same hours are never counted twice (here the free spin's countdown and the
// offline earnings' time away).
TEST_F(GameValues, ClockSetBackThenForwardCountsTimeAwayOnce) {
  using namespace std::chrono_literals;
  const eng::DateTime t0 = clock->Now();
  GameDataNew r;
  r.freespinTimer = 20000;
  r.lastLogin = eng::FormatDateTime(t0);
  SaveRecord(r);
  struct Run {
    std::chrono::seconds at;  // the device clock, from t0
    float freespin;           // the countdown once loaded
    double away;              // what the offline earnings would count
  };
  const Run runs[] = {
      {0s, 20000, 0},            // now
      {-3h, 20000, 0},           // set back: nothing away
      {1h, 20000 - 3600, 3600},  // forward again: only the hour past the latest time seen
      {30min, 20000 - 3600, 0},  // back within what was seen
      {2h, 20000 - 7200, 3600},  // and on
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(std::to_string(run.at.count()));
    clock->Set(t0 + run.at);
    world = MakeWorld();
    Make();
    EXPECT_EQ(values->freespinTimer, run.freespin);
    EXPECT_EQ(OfflineRewardManager::SecondsAway(values->lastLogin, clock->Now(), values->latestSeen),
              run.away);
    Step(2);
    values->freespinTimer = run.freespin;  // the countdown of this run's two frames aside
    values->SaveNow();
  }
}

}  // namespace
