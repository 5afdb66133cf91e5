// Half an hour of play from a fresh start, driven by tests/acceptance/EconomySim.script through the
// same script verbs and headless loop as `brawlyard --headless --seconds 1800`, with videos and taps
// and without. Samples gold, level and the highest fighter every 10 s, counts battles won and lost,
// and prints the figures. (The two-hour figures of docs/economy.png come from tools/economy.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BattleFieldNew.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "PlaygroundVerbs.h"
#include "Scenes/BattleScene.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/SceneFlowUi.h"
#include "Scenes/Scenes.h"
#include "headless/HeadlessRunner.h"
#include "scene/World.h"
#include "script/Script.h"
#include "store/Store.h"

namespace {

struct Sample {
  int second;
  double gold;
  int level;
  int highest;
  int monsterLevel, incomeLevel, speedLevel, battle;
};

struct SimRun {
  std::vector<Sample> samples;
  double firstAffordable = -1;  // seconds: the first time gold reaches the cheapest upgrade
  double firstUpgrade = -1;     // seconds: the first upgrade taken
  int won = 0, lost = 0;
};

// Plays the script for `seconds` of a fresh game; without `taps` its taps on the tap area are left out,
// without `videos` no video is ever filled (every video path fails and shows its notice).
SimRun Play(bool taps, bool videos, int seconds) {
  eng::World::Services s;
  s.seed = 1;
  s.store = eng::Store::OpenInMemory();
  eng::World world(std::move(s));
  std::ofstream log;
  if (const char* path = std::getenv("BRAWLYARD_ECONOMY_LOG")) log.open(path);
  world.GetLog().AddSink([&log](eng::LogLevel, const std::string& line) {
    if (log) log << line << '\n';
  });
  game::LaunchConfig config;
  if (!videos) config.adsMode = "nofill";
  game::Install(world, config);
  eng::ScriptRunner script;
  game::RegisterDragVerb(script);  // where the app's verb list does not hold it yet
  game::RegisterScriptVerbs(script);
  std::ifstream in(std::string(BRAWLYARD_SOURCE_DIR) + "/tests/acceptance/EconomySim.script");
  std::string text, line;
  while (std::getline(in, line))
    if (taps || line.find("click TapTap") == std::string::npos) text += line + '\n';
  script.Load(text, "EconomySim.script");

  world.LoadScene(1);
  constexpr int kFps = 60, kEvery = 10;
  eng::HeadlessRunner runner(world, &script, kFps);
  SimRun run;
  bool deciding = false;
  for (long frame = 1; frame <= static_cast<long>(seconds) * kFps; ++frame) {
    runner.Frame();
    const GameValuesNew* v = GameValuesNew::values;
    const MonsterCollectionsNew* c = MonsterCollectionsNew::instance;
    if (!v || !c) {
      ADD_FAILURE() << "no game values at frame " << frame;
      return run;
    }
    const double t = static_cast<double>(frame) / kFps;
    const double cheapest = std::min({v->nextSpeedPrice, v->nextMonsterPrice, v->nextIncomePrice});
    if (run.firstAffordable < 0 && v->gold >= cheapest) run.firstAffordable = t;
    if (run.firstUpgrade < 0 && v->speedLevel + v->monsterLevel + v->incomeLevel > 3) run.firstUpgrade = t;
    if (const BattleFieldNew* bf = BattleFieldNew::instance) {
      if (bf->finish && !deciding) (bf->enemyHp <= 0 ? run.won : run.lost) += 1;
      deciding = bf->finish;
    }
    if (frame % (kEvery * kFps) == 1)
      run.samples.push_back({static_cast<int>(frame / kFps), v->gold, v->level, c->highestMonsterLevel,
                             v->monsterLevel, v->incomeLevel, v->speedLevel, v->currentBattle});
  }
  return run;
}

int Seconds() {
  const char* env = std::getenv("BRAWLYARD_ECONOMY_SECONDS");
  return env ? std::atoi(env) : 1800;
}

void Report(const char* name, const SimRun& run) {
  std::printf("%s: first upgrade affordable at %.1f s, first taken at %.1f s; battles won %d, lost %d\n",
              name, run.firstAffordable, run.firstUpgrade, run.won, run.lost);
  std::printf("  minute:  ");
  for (const Sample& p : run.samples)
    if (p.second % 60 == 0) std::printf(" %2d", p.second / 60);
  std::printf("\n  highest: ");
  for (const Sample& p : run.samples)
    if (p.second % 60 == 0) std::printf(" %2d", p.highest);
  std::printf("\n");
}

// The pace aimed for, by an attentive player who watches a video when one is offered: the first
// upgrade within reach in the first 90 s, a new fighter level every one to two minutes, and a table of
// 60 levels that lasts well beyond half an hour; battles won while tapping.
TEST(EconomySim, HalfAnHourOfPlayKeepsAPlayableProgression) {
  const SimRun run = Play(true, true, Seconds());
  Report("with videos and taps", run);
  ASSERT_GE(run.samples.size(), 180u);
  const Sample& end = run.samples.back();
  EXPECT_TRUE(std::isfinite(end.gold));
  EXPECT_GT(run.firstAffordable, 0);
  EXPECT_LE(run.firstAffordable, 90);
  // A new level every one to two minutes while the player merges (the battles take the last five):
  // from 2:00 to 25:00 between 11 and 23 levels, never four minutes without one.
  const size_t from = 120 / 10, to = 1500 / 10;
  const int gained = run.samples[to].highest - run.samples[from].highest;
  EXPECT_GE(gained, 11);
  EXPECT_LE(gained, 23);
  for (size_t i = from; i + 24 <= to; ++i)
    EXPECT_GT(run.samples[i + 24].highest, run.samples[i].highest)
        << "no new level after " << run.samples[i].second << " s";
  EXPECT_LE(end.highest, 30);
  EXPECT_GT(run.won, 0);
  for (size_t i = 1; i < run.samples.size(); ++i) EXPECT_GE(run.samples[i].level, run.samples[i - 1].level);
}

// The same half hour with no video at all and no tap in battle: the first upgrade still within reach
// in 60 to 90 s, and a steady pace without videos. (Its battles come at 25:00, against enemies made
// for far lower levels: BattleBalanceTest shows the taps deciding battles at the level they are made
// for.)
TEST(EconomySim, WithoutVideosOrTapsTheFirstUpgradeStillComesInAMinuteOrSo) {
  const SimRun run = Play(false, false, Seconds());
  Report("without videos or taps", run);
  EXPECT_GE(run.firstAffordable, 45);
  EXPECT_LE(run.firstAffordable, 90);
  EXPECT_GE(run.samples.back().highest, 12);
}

}  // namespace
