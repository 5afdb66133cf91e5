#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/CharacterNew.h"

// The fighter tables: allies[k] is merge level k + 1; enemies hold, for every ally level, one opponent of
// each tier (EnemyEntry says which one a battle meets).
struct FighterTables {
  std::vector<AllyNew> allies;
  std::vector<EnemyNew> enemies;

  bool operator==(const FighterTables&) const = default;
};

inline constexpr const char* kAlliesFileName = "allies.json";
inline constexpr const char* kEnemiesFileName = "enemies.json";

// Sizes of the generated tables.
inline constexpr int kAllyLevelCount = 60;
// Opponent tiers of one ally level: the teaching one, three of rising strength, the boss.
inline constexpr int kEnemyTierCount = 5;
inline constexpr int kEnemyEntryCount = kAllyLevelCount * kEnemyTierCount;
// Battles are numbered without end in play; the number is kept below this.
inline constexpr int kLastBattle = 1'000'000;

// Balance formulas. tools/balance/ simulates a player on them and writes the data files from them, and the
// built-in fallback is generated from them too, so files and fallback agree.
double AllyIncome(int level);       // gold per second of one fighter (paid as income x 2 every 2 s)
double AllyMergeReward(int level);  // gold for merging two fighters into `level`
int AllyHp(int level);
int AllyAtk(int level);
bool IsBossBattle(int battle);  // every 10th battle
// The tier a battle's opponent has: 0 for the first two (they teach), then 1, 2, 3 for the battles of
// each ten in turn (harder as a run of wins goes on), 4 for every 10th.
int EnemyTier(int battle);
double EnemyPowerRatio(int tier);  // enemy hp x atk over the matching ally's hp x atk
// The opponent a battle meets (1-based entry of the enemy table): the battle's tier, made for the
// player's strongest fighter, so every battle asks for the gauge at any level (kept within the tables).
int EnemyEntry(int battle, int allyLevel, int entryCount = kEnemyEntryCount);
int EnemyAllyLevel(int entry);  // the ally level an entry is made for
int EnemyEntryTier(int entry);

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
