#pragma once
// A scripted player through the real game, headless and seeded: it merges the lowest pair on the
// field, buys every upgrade it can afford, collects level-ups, and every few minutes fights the next
// battle twice, first without a tap, then tapping a few times a second. With videos it also watches
// every video offered (free upgrades, free coins, both boosts, the x3 of level-ups and wins, the
// consolation); without, every video fails. Used by tools/economy/EconomyRun.cpp (the long session) and
// a short guard in tests/acceptance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AutoMergeNew.h"
#include "BattleFieldNew.h"
#include "Classes/FighterTables.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "GetCoinButtonNew.h"
#include "LevelUpNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "UpgradeButtonBase.h"
#include "WinScreenNew.h"
#include "app/Settings.h"
#include "headless/HeadlessRunner.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "script/Script.h"
#include "store/Store.h"
#include "ui/UiEvents.h"

namespace economy {

inline constexpr int kFps = 60;

struct Options {
  int minutes = 120;
  std::string out = ".";
  double battleEvery = 150;  // seconds of play between battle sessions
  double firstBattle = 90;
  int taps = 7;
  double firstMerge = 0;  // seconds before the first merge (a new player reads the hint first)
  double mergeEvery = 0;  // seconds between merges (0: as fast as the drags go)
};

struct MinuteRow {
  int minute, highest, level;
  double gold, income;
  int monsterLevel, speedLevel, incomeLevel, battle;
};

struct BattleRow {
  int battle = 0;
  double minute = 0;
  int allyLevel = 0, tier = 0;
  std::string withoutTaps = "-", withTaps = "-";
  double reward = 0, rewardSeconds = 0;
};

struct Session {
  std::vector<MinuteRow> minutes;
  std::vector<BattleRow> battles;
  double firstAffordable = -1, firstUpgrade = -1, firstMerge = -1;
  int levelUpsBeforeFirstMerge = 0;
  int stuck = 0;
};

inline bool Shown(eng::World& world, const char* name) {
  const eng::SceneObject* o = world.FindAnyState(name);
  return o && o->ActiveInHierarchy();
}

inline bool Clickable(eng::World& world, const char* name) {
  return static_cast<bool>(eng::ClickByName(world, name));
}

// The player: one action (a short script of the game's own verbs) at a time, a decision when idle.
class Player {
 public:
  Player(eng::World& world, const Options& options, bool videos, Session& session)
      : world_(world), options_(options), videos_(videos), session_(session) {}

  void BeforeFrame(double t) {
    now_ = t;
    Observe();
    if (action_) {
      action_->BeforeFrame(world_, t - actionStart_);
      if (!action_->Finished()) return;
      action_.reset();
    }
    if (t < waitUntil_) return;
    Decide();
  }

 private:
  enum class Fight { None, WithoutTaps, WithTaps };

  void Run(const std::string& lines) {
    if (std::getenv("BRAWLYARD_ECONOMY_LOG"))
      world_.GetLog().Info("player: " + lines.substr(0, lines.find('\n')));
    action_ = std::make_unique<eng::ScriptRunner>();
    game::RegisterScriptVerbs(*action_);
    action_->Load(lines, "player");
    actionStart_ = now_;
    action_->BeforeFrame(world_, 0);
  }
  void Click(const char* name) { Run(std::string("0 click ") + name + "\n"); }
  void Wait(double seconds) { waitUntil_ = now_ + seconds; }

  void Observe() {
    GameValuesNew* v = GameValuesNew::values;
    if (!v) return;
    const double cheapest = std::min({v->nextSpeedPrice, v->nextMonsterPrice, v->nextIncomePrice});
    if (session_.firstAffordable < 0 && v->gold >= cheapest) session_.firstAffordable = now_;
    if (session_.firstUpgrade < 0 && v->speedLevel + v->monsterLevel + v->incomeLevel > 3)
      session_.firstUpgrade = now_;
    const bool levelUp = Shown(world_, "LevelUpScreen");
    if (levelUp && !levelUpSeen_ && session_.firstMerge < 0) ++session_.levelUpsBeforeFirstMerge;
    levelUpSeen_ = levelUp;
    // A fight's outcome, once, when it is decided.
    // (The last fight's `finish` stays set until the new one is set up.)
    if (const BattleFieldNew* bf = BattleFieldNew::instance; bf && fight_ != Fight::None) {
      if (!bf->finish) undecidedSeen_ = true;
      if (bf->finish && undecidedSeen_ && !decided_) {
        decided_ = true;
        const char* outcome = bf->enemyHp <= 0 ? "won" : "lost";
        if (std::getenv("BRAWLYARD_ECONOMY_LOG"))
          world_.GetLog().Info("player: battle " + std::to_string(row_.battle) + " " + outcome +
                               ", ally level " + std::to_string(bf->ally.level) + " against entry " +
                               std::to_string(bf->enemy.level) + ", hp " + std::to_string(bf->maxAlly) +
                               " vs " + std::to_string(bf->maxEnemy) + ", gauge bonus " +
                               std::to_string(bf->bonus));
        (fight_ == Fight::WithoutTaps ? row_.withoutTaps : row_.withTaps) = outcome;
      }
    }
  }

  void Decide() {
    GameValuesNew* v = GameValuesNew::values;
    if (!v) return;
    if (AdsManager::instance && AdsManager::instance->RewardAdShowing(0)) return;  // a video plays
    // A fight in progress gets only its taps: a screen that comes due meanwhile waits for its end.
    if (fight_ != Fight::None && attacked_ && !decided_) return Battle();
    // Screens that cover the field, in the order the game raises them.
    if (Shown(world_, "LevelUpScreen")) {
      Click(videos_ && Clickable(world_, "LevelUpCollectX3") ? "LevelUpCollectX3" : "LevelUpCollect");
      return Wait(0.3);
    }
    if (const eng::SceneObject* card = world_.Find("NewMonsterUI");
        card && card->ChildCount() > 0 && card->Child(0)->ActiveInHierarchy()) {
      // "Tap to continue": a tap in the middle of the card.
      const eng::Screen screen = world_.GetScreen();
      Run("0 press " + std::to_string(screen.width / 2) + " " + std::to_string(screen.height / 2) +
          "\n0.05 release\n");
      return Wait(0.3);
    }
    if (fight_ != Fight::None || Shown(world_, "BattleUI")) return Battle();
    if (pendingRematch_) {  // the same battle again, tapping, right after the loss
      pendingRematch_ = false;
      return StartBattle(Fight::WithTaps);
    }
    if (now_ >= nextBattle_) return StartBattle(Fight::WithoutTaps);
    if (Buy(*v)) return Wait(0.1);
    if (videos_ && Offers()) return Wait(0.5);
    if (Merge()) return;
    Wait(0.25);
  }

  bool Buy(GameValuesNew& v) {
    const struct {
      const char* name;
      double price;
    } upgrades[] = {{"MonsterUpgrade", v.nextMonsterPrice},
                    {"IncomeUpgrade", v.nextIncomePrice},
                    {"SpeedUpgrade", v.nextSpeedPrice}};
    for (const auto& u : upgrades)
      if (v.gold >= u.price && Clickable(world_, u.name)) return Click(u.name), true;
    return false;
  }

  // Every video offered on the field: a free upgrade step, the free coins, each boost that has run out.
  bool Offers() {
    if (!AdsManager::instance || !AdsManager::instance->CanShowRewardAd(0)) return false;
    if (UpgradeButtonBase::VideoCooldownLeft(world_) <= 0.f)
      for (const char* name : {"MonsterUpgrade", "IncomeUpgrade", "SpeedUpgrade"})
        if (Clickable(world_, name)) return Click(name), true;  // out of reach: the step for a video
    if (GetCoinButtonNew::CooldownLeft(world_) <= 0.f && Clickable(world_, "FreeCoins"))
      return Click("FreeCoins"), true;
    if (const AutoMergeNew* boosts = AutoMergeNew::instance) {
      if (boosts->mergeTimer <= 0.f && Clickable(world_, "AutoMergeBoost"))
        return Click("AutoMergeBoost"), true;
      if (boosts->speedTimer <= 0.f && Clickable(world_, "SpeedBoost")) return Click("SpeedBoost"), true;
    }
    return false;
  }

  // The lowest level with two fighters: the first onto the second.
  bool Merge() {
    const MonsterSpawnerNew* spawner = world_.FindBehaviour<MonsterSpawnerNew>();
    if (!spawner) return false;
    int from = -1, to = -1, best = 1 << 30;
    for (int a = 0; a < 16; ++a) {
      const int level = spawner->GetMonsterLevel(a);
      if (level <= 0 || level >= best) continue;
      for (int b = a + 1; b < 16; ++b)
        if (spawner->GetMonsterLevel(b) == level) {
          from = a, to = b, best = level;
          break;
        }
    }
    if (from < 0 || now_ < options_.firstMerge || now_ < nextMerge_) return false;
    nextMerge_ = now_ + options_.mergeEvery;
    if (session_.firstMerge < 0) session_.firstMerge = now_;
    Run("0 drag " + std::to_string(from) + " " + std::to_string(to) + "\n");
    return true;
  }

  void StartBattle(Fight fight) {
    if (!Clickable(world_, "BattleButton")) {
      pendingRematch_ = fight == Fight::WithTaps;
      return Wait(0.5);
    }
    if (fight == Fight::WithoutTaps) {
      row_ = BattleRow{};
      row_.battle = GameValuesNew::values->currentBattle;
      row_.minute = now_ / 60;
      const MonsterCollectionsNew* c = MonsterCollectionsNew::instance;
      row_.allyLevel = c ? c->highestMonsterLevel : 0;
      row_.tier = EnemyTier(row_.battle);
    }
    fight_ = fight;
    decided_ = false;
    undecidedSeen_ = false;
    attacked_ = false;
    fightStart_ = now_;
    Click("BattleButton");
    Wait(0.5);
  }

  void EndSession() {
    session_.battles.push_back(row_);
    fight_ = Fight::None;
    nextBattle_ = now_ + options_.battleEvery;
  }

  void Battle() {
    if (fight_ == Fight::None) {  // a battle screen the player did not open: leave it
      if (Clickable(world_, "CancelButton")) Click("CancelButton");
      return Wait(0.5);
    }
    if (now_ - fightStart_ > 120) {  // never expected: note it and go back to the field
      ++session_.stuck;
      std::fprintf(stderr, "economy: battle %d stuck at %.0f s\n", row_.battle, now_);
      if (Clickable(world_, "CancelButton")) Click("CancelButton");
      EndSession();
      return Wait(1);
    }
    if (!attacked_) {
      if (Clickable(world_, "AttackButton")) {
        attacked_ = true;
        Click("AttackButton");
        nextTap_ = now_ + 3.5;  // the countdown
      }
      return Wait(0.2);
    }
    if (!decided_) {
      if (fight_ == Fight::WithTaps && options_.taps > 0 && now_ >= nextTap_) {
        nextTap_ += 1.0 / options_.taps;
        if (Shown(world_, "TapTap")) Click("TapTap");
      }
      return;
    }
    if (Shown(world_, "WinPanel")) {
      if (const WinScreenNew* win = world_.FindBehaviour<WinScreenNew>(); win && row_.reward == 0) {
        row_.reward = win->Amount();
        const double income = FieldIncomePerSecond(world_);
        row_.rewardSeconds = income > 0 ? win->Amount() / income : 0;
      }
      Click(videos_ && Clickable(world_, "WinCollectX3") ? "WinCollectX3" : "WinCollect");
      fight_ = Fight::None;  // the next battle is set up at once: leave it for later
      session_.battles.push_back(row_);
      nextBattle_ = now_ + options_.battleEvery;
      return Wait(1);
    }
    if (Shown(world_, "LoseRewardPanel") || Shown(world_, "LosePanel")) {
      const bool again = fight_ == Fight::WithoutTaps;
      if (videos_ && Clickable(world_, "LoseRewardButton"))
        Click("LoseRewardButton");
      else
        Click("LoseCollect");
      if (again) {
        fight_ = Fight::None;
        pendingRematch_ = true;
      } else {
        EndSession();
      }
      return Wait(1);
    }
  }

 private:
  eng::World& world_;
  const Options& options_;
  bool videos_;
  Session& session_;
  std::unique_ptr<eng::ScriptRunner> action_;
  double now_ = 0, nextMerge_ = 0, actionStart_ = 0, waitUntil_ = 0, nextBattle_ = 0, nextTap_ = 0,
         fightStart_ = 0;
  Fight fight_ = Fight::None;
  bool decided_ = false, undecidedSeen_ = false, attacked_ = false, pendingRematch_ = false,
       levelUpSeen_ = false;
  BattleRow row_;

 public:
  void SetFirstBattle(double t) { nextBattle_ = t; }
};

inline Session Play(const Options& options, bool videos) {
  eng::World::Services services;
  services.seed = 1;
  services.store = std::shared_ptr<eng::Store>(eng::Store::OpenInMemory());
  eng::World world(std::move(services));
  world.GetLog().SetCapacity(100);
  std::ofstream log;
  if (const char* path = std::getenv("BRAWLYARD_ECONOMY_LOG"))
    log.open(std::string(path) + (videos ? ".videos" : ".novideos"));
  world.GetLog().AddSink([&log, &world](eng::LogLevel, const std::string& line) {
    if (log) log << world.GetTime().realTime << ' ' << line << '\n';
  });
  auto settings = std::make_shared<eng::Settings>();
  std::string error;
  if (!game::LoadDefaultSettings(*settings, &error)) std::fprintf(stderr, "economy: %s\n", error.c_str());
  game::LaunchConfig config;
  config.settings = settings;
  if (!videos) config.adsMode = "nofill";
  game::Install(world, config);
  world.LoadScene(1);
  eng::HeadlessRunner runner(world, nullptr, kFps);
  Session session;
  Player player(world, options, videos, session);
  player.SetFirstBattle(options.firstBattle);
  const long frames = static_cast<long>(options.minutes) * 60 * kFps;
  for (long frame = 0; frame < frames; ++frame) {
    const double t = static_cast<double>(frame) / kFps;
    player.BeforeFrame(t);
    runner.Frame();
    if ((frame + 1) % (60 * kFps) == 0) {
      const GameValuesNew* v = GameValuesNew::values;
      const MonsterCollectionsNew* c = MonsterCollectionsNew::instance;
      if (!v || !c) continue;
      session.minutes.push_back({static_cast<int>((frame + 1) / (60 * kFps)), c->highestMonsterLevel,
                                 v->level, v->gold, FieldIncomePerSecond(world), v->monsterLevel,
                                 v->speedLevel, v->incomeLevel, v->currentBattle});
    }
  }
  return session;
}

}  // namespace economy
