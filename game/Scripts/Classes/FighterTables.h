#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Classes/CharacterNew.h"

// The fighter tables: allies[k] is merge level k + 1, enemies[k] the opponent of battle k + 1.
struct FighterTables {
  std::vector<AllyNew> allies;
  std::vector<EnemyNew> enemies;

  bool operator==(const FighterTables&) const = default;
};

inline constexpr const char* kAlliesFileName = "allies.json";
inline constexpr const char* kEnemiesFileName = "enemies.json";

// Sizes of the generated tables.
inline constexpr int kAllyLevelCount = 40;
inline constexpr int kEnemyBattleCount = 120;

// Balance formulas. tools/balance/ simulates a player on them and writes the data files from them, and the
// built-in fallback is generated from them too, so files and fallback agree.
double AllyIncome(int level);       // gold per second of one fighter (paid as income x 2 every 2 s)
double AllyMergeReward(int level);  // gold for merging two fighters into `level`
int AllyHp(int level);
int AllyAtk(int level);
int BattleAllyLevel(int battle);     // the strongest ally level a battle is made for
bool IsBossBattle(int battle);       // every 10th battle
double EnemyPowerRatio(int battle);  // enemy hp x atk over that ally's hp x atk

FighterTables GenerateFighterTables();

// The data file texts: a JSON array, one entry per line, "level" first.
std::string AlliesToJsonText(const std::vector<AllyNew>& allies);
std::string EnemiesToJsonText(const std::vector<EnemyNew>& enemies);

// Reads allies.json and enemies.json from `dataDir` and checks every entry: each member present, of its
// type, numbers finite and positive, levels 1..N in order. On failure returns nothing and, when `error` is
// given, sets it to one line naming the file, the entry (1-based) and the member.
std::optional<FighterTables> LoadFighterTables(const std::string& dataDir, std::string* error);

// The same, but never fails: a broken or missing file is logged (one line) and the generated tables are
// returned, so the game always has fighters.
FighterTables LoadFighterTablesOrBuiltIn(const std::string& dataDir,
                                         const std::function<void(const std::string&)>& logFn);
