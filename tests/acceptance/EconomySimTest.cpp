// Half an hour of play from a fresh start, driven by tests/acceptance/EconomySim.script through the
// same script verbs and headless loop as `brawlyard --headless --seconds 1800`. Samples gold, level
// and the highest fighter every 10 s; with BRAWLYARD_ECONOMY_CSV set, writes them there (for
// tools/plot, which draws docs/economy.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

TEST(EconomySim, HalfAnHourOfPlayKeepsAPlayableProgression) {
  eng::World::Services s;
  s.seed = 1;
  s.store = eng::Store::OpenInMemory();
  eng::World world(std::move(s));
  std::ofstream log;
  if (const char* path = std::getenv("BRAWLYARD_ECONOMY_LOG")) log.open(path);
  world.GetLog().AddSink([&log](eng::LogLevel, const std::string& line) {
    if (log) log << line << '\n';
  });
  game::Install(world, game::LaunchConfig{});
  eng::ScriptRunner script;
  game::RegisterDragVerb(script);  // where the app's verb list does not hold it yet
  game::RegisterScriptVerbs(script);
  script.LoadFile(std::string(BRAWLYARD_SOURCE_DIR) + "/tests/acceptance/EconomySim.script");

  // Scene 1 as the app builds it, with the playground screen first (until scene 1 has it itself).
  world.RegisterScene(9, "EconomySim", [](eng::SceneBuilder& b) {
    auto refs = std::make_shared<game::SceneRefs>();
    b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
    b.Stage([refs](eng::World& w) { game::BuildPlaygroundUi(w, *refs); });
    b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
    b.Stage([refs](eng::World& w) { game::BuildBattle(w, *refs); });
    b.Stage([refs](eng::World& w) { game::BuildSceneFlowUi(w, *refs); });
  });
  world.LoadScene(1);
  if (!world.FindAnyState("PlaygroundScreen")) world.LoadScene(9);

  const int kFps = 60, kSeconds = std::getenv("BRAWLYARD_ECONOMY_SECONDS")
                                      ? std::atoi(std::getenv("BRAWLYARD_ECONOMY_SECONDS"))
                                      : 1800;
  constexpr int kEvery = 10;
  eng::HeadlessRunner runner(world, &script, kFps);
  std::vector<Sample> samples;
  for (long frame = 1; frame <= static_cast<long>(kSeconds) * kFps; ++frame) {
    runner.Frame();
    if (frame % (kEvery * kFps) == 1) {
      const GameValuesNew* v = GameValuesNew::values;
      const MonsterCollectionsNew* c = MonsterCollectionsNew::instance;
      ASSERT_NE(v, nullptr);
      ASSERT_NE(c, nullptr);
      samples.push_back({static_cast<int>(frame / kFps), v->gold, v->level, c->highestMonsterLevel,
                         v->monsterLevel, v->incomeLevel, v->speedLevel, v->currentBattle});
    }
  }

  if (const char* path = std::getenv("BRAWLYARD_ECONOMY_CSV")) {
    std::ofstream out(path);
    out << "second,gold,level,highest,monsterLevel,incomeLevel,speedLevel,battle\n";
    for (const Sample& p : samples)
      out << p.second << ',' << p.gold << ',' << p.level << ',' << p.highest << ',' << p.monsterLevel << ','
          << p.incomeLevel << ',' << p.speedLevel << ',' << p.battle << '\n';
  }

  // The pace aimed for (an attentive player who watches a video now and then): the first level-ups
  // within minutes, about one new fighter level a minute and a half, and a table of 40 levels that
  // lasts well beyond half an hour.
  const Sample& end = samples.back();
  const Sample& tenMinutes = samples[600 / kEvery];
  EXPECT_TRUE(std::isfinite(end.gold));
  EXPECT_GE(tenMinutes.level, 3);
  EXPECT_GE(tenMinutes.highest, 6);
  EXPECT_GE(end.level, 6);
  EXPECT_GE(end.highest, 12);
  EXPECT_LE(end.highest, 30);
  EXPECT_GE(end.monsterLevel + end.incomeLevel + end.speedLevel, 10);
  for (size_t i = 1; i < samples.size(); ++i) EXPECT_GE(samples[i].level, samples[i - 1].level);
}

}  // namespace
