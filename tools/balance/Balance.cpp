// Balance: plays a new player on the generated fighter tables and prints the figures that the tables are
// tuned by; `--write DIR` writes allies.json and enemies.json from the same generator.
//
// Build and run from the repository root (not part of the CMake build):
//   g++ -std=c++20 -O2 -Wall -Wextra -Werror -Wpedantic -Igame tools/balance/Balance.cpp
//       game/Scripts/Classes/FighterTables.cpp -o /tmp/balance && /tmp/balance
// README.md beside this file says what is modelled and records the output.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Classes/FighterTables.h"

namespace {

constexpr int kFps = 60;
constexpr int kSlots = 16;

// ---------------------------------------------------------------------------------------------------------
// Economy: free spawns, greedy merges, the income tick, upgrades.

enum class MergeGold { kTable, kFormula };

struct Policy {
  MergeGold mergeGold = MergeGold::kFormula;  // what the game pays for a hand merge
  bool buySpeed = true;                       // the speed upgrade, when cheap
  bool buyIncome = true;                      // the income upgrade, when cheap
  bool levelUp = true;                        // collect the level-up reward
  double cheapSeconds = 60;                   // "cheap": costs at most this many seconds of income
  double mergeSeconds = 0.5;                  // the player needs this long per merge
};

struct Sample {
  int minute;
  double gold;
  int highest;
  int monsterLevel, speedLevel, incomeLevel, playerLevel;
  double incomePerSecond;
};

struct EconomyRun {
  std::vector<double> monsterUpgradeSeconds;  // [k] = when monster level k + 2 was bought
  std::vector<Sample> samples;                // one per minute
  double mergeGoldTotal = 0, incomeGoldTotal = 0, levelUpGoldTotal = 0;
};

double Float(float value) {
  return static_cast<double>(value);
}

EconomyRun RunEconomy(const FighterTables& tables, const Policy& policy, int minutes) {
  const int maxLevel = static_cast<int>(tables.allies.size());
  std::mt19937 rng(12345);
  std::vector<int> field(kSlots, 0);   // level per slot, 0 = empty
  field[4] = field[7] = field[9] = 1;  // the first play
  double gold = 0, currentExp = 0;
  int playerLevel = 1, monsterLevel = 1, speedLevel = 1, incomeLevel = 1, highest = 1;
  long lastSpawnFrame = 0, lastMergeFrame = 0;
  EconomyRun run;

  auto incomeMultiplier = [&] { return incomeLevel == 1 ? 1.0f : 1.0f + 0.05f * float(incomeLevel); };
  auto incomePerSecond = [&] {
    double sum = 0;
    for (int level : field) {
      if (level > 0) sum += tables.allies[level - 1].income * incomeMultiplier();
    }
    return sum;
  };

  const long frames = long(minutes) * 60 * kFps;
  for (long frame = 1; frame <= frames; ++frame) {
    // Spawn: strictly more than the interval since the last spawn; a full field restarts the interval.
    float interval = std::max(6.0f * std::pow(0.9f, float(speedLevel - 1)), 1.0f);
    if (interval < float(frame - lastSpawnFrame) / kFps) {
      lastSpawnFrame = frame;
      if (std::count(field.begin(), field.end(), 0) > 0) {
        int slot;
        do slot = int(rng() % kSlots);
        while (field[slot] != 0);
        field[slot] = monsterLevel;
      }
    }
    // Fighters below the bought monster level rise to it.
    for (int& level : field) {
      if (level > 0 && level < monsterLevel) level = monsterLevel;
    }
    // Greedy merging, lowest pair first, one merge per mergeSeconds.
    if (frame - lastMergeFrame >= long(policy.mergeSeconds * kFps)) {
      for (int level = 1; level < maxLevel; ++level) {
        auto first = std::find(field.begin(), field.end(), level);
        auto second = first == field.end() ? field.end() : std::find(first + 1, field.end(), level);
        if (second == field.end()) continue;
        *first = 0;
        *second = level + 1;
        double reward = policy.mergeGold == MergeGold::kTable
                            ? tables.allies[level].mergeReward
                            : Float(52.0f * std::pow(3.2f, float(level + 1 - 2)));
        gold += reward;
        run.mergeGoldTotal += reward;
        lastMergeFrame = frame;
        break;
      }
    }
    for (int level : field) highest = std::max(highest, level);
    // Income: every 2 s, income x 2 per fighter, into gold and experience.
    if (frame % (2 * kFps) == 0) {
      double sum = 2 * incomePerSecond();
      gold += sum;
      currentExp += sum;
      run.incomeGoldTotal += sum;
      double nextExp = Float(std::pow(5.0f, float(playerLevel - 1)) * 500.0f);
      while (policy.levelUp && currentExp >= nextExp) {
        double reward = nextExp * Float(0.3f);
        gold += reward;
        run.levelUpGoldTotal += reward;
        currentExp -= nextExp;
        ++playerLevel;
        nextExp = Float(std::pow(5.0f, float(playerLevel - 1)) * 500.0f);
      }
    }
    // Upgrades: the monster level as soon as gold allows, the others when cheap.
    double monsterPrice = Float(std::pow(3.6f, float(monsterLevel - 1)) * 25000.0f);
    if (monsterLevel < maxLevel && gold >= monsterPrice) {
      gold -= monsterPrice;
      ++monsterLevel;
      run.monsterUpgradeSeconds.push_back(double(frame) / kFps);
    }
    double cheap = policy.cheapSeconds * incomePerSecond();
    double speedPrice = Float(std::pow(2.0f, float(speedLevel - 1)) * 30000.0f);
    if (policy.buySpeed && gold >= speedPrice && speedPrice <= cheap) {
      gold -= speedPrice;
      ++speedLevel;
    }
    double incomePrice = Float(std::pow(3.0f, float(incomeLevel - 1)) * 55000.0f);
    if (policy.buyIncome && gold >= incomePrice && incomePrice <= cheap) {
      gold -= incomePrice;
      ++incomeLevel;
    }
    if (frame % (60 * kFps) == 0) {
      run.samples.push_back({int(frame / (60 * kFps)), gold, highest, monsterLevel, speedLevel, incomeLevel,
                             playerLevel, incomePerSecond()});
    }
  }
  return run;
}

// ---------------------------------------------------------------------------------------------------------
// Battle: the fight loop at 60 frames per second.
//
// Countdown 3 s, Begin, first Attack event 0.8 s later and then every 0.5 s. Each Attack event starts one
// charging loop (both strengths grow by atk / 500 per loop per frame: a 0.01 s wait resumes once per frame)
// and makes each fighter strike once, 0.15 to 0.45 s later; one ally strike in five is a kick (atk / 4,
// integer division, strength kept), the rest punches (strength x bonus x 0.125). The first frame with a
// side at 0 hp decides; both at 0: the larger starting hp wins, a tie is a win.

struct FightResult {
  bool won;
  double seconds;  // from Begin
};

FightResult Fight(const AllyNew& ally, const EnemyNew& enemy, float bonus, std::mt19937& rng) {
  std::uniform_real_distribution<double> delay(0.15, 0.45);
  std::uniform_int_distribution<int> combo(0, 4);
  float allyHp = float(ally.hp), enemyHp = float(enemy.hp);
  float playerStrength = 0, enemyStrength = 0;
  int loops = 0;
  long nextAttack = long(3.8 * kFps), allyStrike = -1, enemyStrike = -1;
  bool kick = false;
  for (long frame = 1; frame < 600L * kFps; ++frame) {
    playerStrength += float(loops) * (float(ally.atk) / 500.0f);
    enemyStrength += float(loops) * (float(enemy.atk) / 500.0f);
    if (frame >= nextAttack) {
      nextAttack += kFps / 2;
      ++loops;
      kick = combo(rng) == 4;
      allyStrike = frame + long(delay(rng) * kFps);
      enemyStrike = frame + long(delay(rng) * kFps);
    }
    if (frame == allyStrike) {
      if (kick) {
        enemyHp -= float(ally.atk / 4);
      } else {
        enemyHp -= playerStrength * bonus * 0.125f;
        playerStrength = 0;
      }
    }
    if (frame == enemyStrike) {
      allyHp -= enemyStrength * 0.125f;
      enemyStrength = 0;
    }
    double seconds = double(frame) / kFps - 3.0;
    if (allyHp <= 0) return {!(enemyHp > 0 || ally.hp < enemy.hp), seconds};
    if (enemyHp <= 0) return {true, seconds};
  }
  return {false, 600};
}

struct WinRate {
  double rate;
  double meanSeconds;
};

WinRate Rate(const AllyNew& ally, const EnemyNew& enemy, float bonus, int fights, unsigned seed) {
  std::mt19937 rng(seed);
  int wins = 0;
  double seconds = 0;
  for (int i = 0; i < fights; ++i) {
    FightResult result = Fight(ally, enemy, bonus, rng);
    wins += result.won;
    seconds += result.seconds;
  }
  return {double(wins) / fights, seconds / fights};
}

// ---------------------------------------------------------------------------------------------------------
// Output.

std::string Clock(double seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", int(seconds) / 60, int(seconds) % 60);
  return text;
}

void PrintTimeline(const EconomyRun& run, int detailMinutes) {
  std::printf("minute  gold       highest  monster speed income  player  income/s\n");
  for (const Sample& s : run.samples) {
    if (s.minute > detailMinutes && s.minute % 10 != 0) continue;
    std::printf("%5d   %-9.3g  %4d     %4d    %3d   %3d     %4d    %.3g\n", s.minute, s.gold, s.highest,
                s.monsterLevel, s.speedLevel, s.incomeLevel, s.playerLevel, s.incomePerSecond);
  }
  std::printf("monster upgrades (level: time):");
  for (size_t i = 0; i < run.monsterUpgradeSeconds.size(); ++i) {
    std::printf("%s %zu: %s", i % 8 == 0 ? "\n " : "", i + 2, Clock(run.monsterUpgradeSeconds[i]).c_str());
  }
  std::printf("\ngold from merges %.3g, income %.3g, level-up rewards %.3g\n", run.mergeGoldTotal,
              run.incomeGoldTotal, run.levelUpGoldTotal);
}

std::string UpgradeAt(const EconomyRun& run, size_t index) {
  return index < run.monsterUpgradeSeconds.size() ? Clock(run.monsterUpgradeSeconds[index]) : "-";
}

void PrintVariants(const FighterTables& tables, int minutes) {
  struct Variant {
    const char* name;
    Policy policy;
  };
  Policy noSpeed, table, noLevelUp, slow;
  noSpeed.buySpeed = false;
  table.mergeGold = MergeGold::kTable;
  noLevelUp.levelUp = false;
  slow.mergeSeconds = 2;
  const Variant variants[] = {{"as above", Policy{}},
                              {"never buys speed", noSpeed},
                              {"merge pays the table's mergeReward", table},
                              {"no level-up rewards", noLevelUp},
                              {"2 s per merge", slow}};
  std::printf(
      "\nmonster upgrade reached at (m:ss)   lvl2   lvl3   lvl4   lvl5   lvl7   lvl11  highest@%dmin\n",
      minutes);
  for (const Variant& v : variants) {
    EconomyRun run = RunEconomy(tables, v.policy, minutes);
    std::printf("%-34s %6s %6s %6s %6s %6s %6s  %4d\n", v.name, UpgradeAt(run, 0).c_str(),
                UpgradeAt(run, 1).c_str(), UpgradeAt(run, 2).c_str(), UpgradeAt(run, 3).c_str(),
                UpgradeAt(run, 5).c_str(), UpgradeAt(run, 9).c_str(),
                run.samples.empty() ? 0 : run.samples.back().highest);
  }
}

void PrintBattles(const FighterTables& tables, int fights, bool detail) {
  const float bonuses[] = {1.0f, 1.2f, 1.25f};
  // Win rates by tier (teaching, three regular, boss): min and mean per bonus.
  constexpr int kGroups = kEnemyTierCount;
  double minRate[kGroups][3], sumRate[kGroups][3], below[kGroups] = {}, above[kGroups] = {},
                                                   seconds[kGroups] = {};
  int count[kGroups] = {};
  for (auto& row : minRate) std::fill(row, row + 3, 1.0);
  for (auto& row : sumRate) std::fill(row, row + 3, 0.0);
  if (detail)
    std::printf("\nbattle  ally  enemy                  power  win@1.0 win@1.2 win@1.25  seconds\n");
  for (const EnemyNew& enemy : tables.enemies) {
    int battle = enemy.level;  // the entry
    int level = EnemyAllyLevel(battle);
    const AllyNew& ally = tables.allies[level - 1];
    int group = EnemyEntryTier(battle);
    double rates[3];
    double fightSeconds = 0;
    for (int b = 0; b < 3; ++b) {
      WinRate r = Rate(ally, enemy, bonuses[b], fights, unsigned(battle * 3 + b));
      rates[b] = r.rate;
      minRate[group][b] = std::min(minRate[group][b], r.rate);
      sumRate[group][b] += r.rate;
      if (b == 0) fightSeconds = r.meanSeconds;
    }
    if (level > 1)
      below[group] += Rate(tables.allies[level - 2], enemy, 1.25f, fights, unsigned(battle)).rate;
    if (level < int(tables.allies.size())) {
      above[group] += Rate(tables.allies[level], enemy, 1.0f, fights, unsigned(battle)).rate;
    }
    seconds[group] += fightSeconds;
    ++count[group];
    if (detail) {
      double power = double(enemy.hp) * enemy.atk / (double(ally.hp) * ally.atk);
      std::printf("%5d  %4d  %-22s %5.2f   %5.0f%%  %5.0f%%  %5.0f%%   %5.1f\n", battle, level,
                  enemy.name.c_str(), power, 100 * rates[0], 100 * rates[1], 100 * rates[2], fightSeconds);
    }
  }
  const char* names[] = {"teaching (1st, 2nd)", "tier 1", "tier 2", "tier 3", "boss (every 10th)"};
  std::printf("\nbattles against the matching ally level (%d fights each), win rate min / mean:\n", fights);
  std::printf("%-18s %5s  %-13s %-13s %-13s %-16s %-16s %s\n", "battle", "count", "bonus 1.0", "bonus 1.2",
              "bonus 1.25", "1 level lower", "1 level higher", "seconds");
  std::printf("%-18s %5s  %-13s %-13s %-13s %-16s %-16s %s\n", "", "", "", "", "", "(bonus 1.25)",
              "(bonus 1.0)", "(mean)");
  for (int g = 0; g < kGroups; ++g) {
    if (count[g] == 0) continue;
    char cells[3][32];
    for (int b = 0; b < 3; ++b) {
      std::snprintf(cells[b], sizeof cells[b], "%3.0f%% / %3.0f%%", 100 * minRate[g][b],
                    100 * sumRate[g][b] / count[g]);
    }
    std::printf("%-18s %5d  %-13s %-13s %-13s %3.0f%% mean       %3.0f%% mean       %.1f\n", names[g],
                count[g], cells[0], cells[1], cells[2], 100 * below[g] / count[g], 100 * above[g] / count[g],
                seconds[g] / count[g]);
  }
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "balance: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 180, fights = 200;
  bool battleDetail = false;
  std::string writeDir;
  Policy policy;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--minutes" && hasValue) {
      minutes = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--fights" && hasValue) {
      fights = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--write" && hasValue) {
      writeDir = argv[++i];
    } else if (arg == "--battles") {
      battleDetail = true;
    } else if (arg == "--table-merge") {
      policy.mergeGold = MergeGold::kTable;
    } else if (arg == "--no-speed") {
      policy.buySpeed = false;
    } else {
      std::fprintf(stderr,
                   "usage: balance [--minutes N] [--fights N] [--battles] [--table-merge] [--no-speed] "
                   "[--write DIR]\n");
      return 2;
    }
  }
  FighterTables tables = GenerateFighterTables();
  if (!writeDir.empty()) {
    bool ok = WriteFile(writeDir + "/" + kAlliesFileName, AlliesToJsonText(tables.allies)) &&
              WriteFile(writeDir + "/" + kEnemiesFileName, EnemiesToJsonText(tables.enemies));
    return ok ? 0 : 1;
  }
  std::printf("allies: %zu levels, enemies: %zu entries\n\n", tables.allies.size(), tables.enemies.size());
  std::printf("level  income/s   x prev  mergeReward  hp        atk\n");
  for (const AllyNew& a : tables.allies) {
    double previous = a.level > 1 ? tables.allies[a.level - 2].income : a.income;
    std::printf("%5d  %-9.3g  %5.2f   %-11.3g  %-8d  %d\n", a.level, a.income, a.income / previous,
                a.mergeReward, a.hp, a.atk);
  }
  std::printf("\n");
  PrintTimeline(RunEconomy(tables, policy, minutes), 30);
  PrintVariants(tables, minutes);
  PrintBattles(tables, fights, battleDetail);
  return 0;
}
