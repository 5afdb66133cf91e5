/*
 * Gives each collection its own copy of the fighter tables, taken from a per-folder cache that
 * outlives it. LoadTables fills the vectors; LoadCollection then sets the highest level, points
 * strongestMonster into allies and notifies the observers, so the tables must be loaded first.
 * Lookups clamp their 1-based argument, and an empty table yields a default entry.
 */
#include "MonsterCollectionsNew.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "Classes/DataRoot.h"
#include "Classes/FighterTables.h"
#include "scene/World.h"

MonsterCollectionsNew* MonsterCollectionsNew::instance = nullptr;

void MonsterCollectionsNew::OnCreated() {
  ClaimInstance(instance);
  LoadTables();
}

namespace {

// The tables of a folder as last read, with what the read logged. Every scene load (and every test
// world) makes a collection; the files are read again only when they change.
struct CachedTables {
  std::vector<std::string> stamp;
  FighterTables tables;
  std::vector<std::string> logLines;
};

// Adds one entry per table file, so a finished stamp is never empty; TablesOf relies on that to
// recognise a folder it has not read yet.
std::vector<std::string> FileStamp(const std::string& dir) {
  std::vector<std::string> stamp;
  for (const char* name : {kAlliesFileName, kEnemiesFileName}) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    // The count is 128 bits wide in some standard libraries; nanoseconds fit in 64 until 2262.
    stamp.push_back(ec ? std::string("-")
                       : std::to_string(size) + "@" +
                             std::to_string(static_cast<long long>(time.time_since_epoch().count())));
  }
  return stamp;
}

}  // namespace

const FighterTables& MonsterCollectionsNew::TablesOf(const std::string& folder,
                                                     std::vector<std::string>* logLines) {
  static std::map<std::string, CachedTables> cache;
  const std::string dir = folder.empty() ? game::DataRoot() : folder;
  CachedTables& entry = cache[dir];
  // Taken before the files are read, so a change made during the read shows up as a different
  // stamp on the next call.
  std::vector<std::string> stamp = FileStamp(dir);
  if (entry.stamp.empty() || entry.stamp != stamp) {
    entry.logLines.clear();
    entry.tables = LoadFighterTablesOrBuiltIn(
        dir, [&entry](const std::string& line) { entry.logLines.push_back(line); });
    entry.stamp = std::move(stamp);
  }
  // The lines of a cached read are handed out too, so a new collection logs the same warnings
  // without reading the files again.
  if (logLines) *logLines = entry.logLines;
  return entry.tables;
}

void MonsterCollectionsNew::LoadTables() {
  std::vector<std::string> logLines;
  const FighterTables& tables = TablesOf(tablesDir, &logLines);
  for (const std::string& line : logLines) GetWorld().GetLog().Warning(line);
  allies = tables.allies;
  enemies = tables.enemies;
  // It points into allies, whose contents were just replaced, so it stays null until
  // SetStrongestMonster runs.
  strongestMonster = nullptr;
}

void MonsterCollectionsNew::LoadCollection(int highest) {
  // An empty table still gives a top of 1, because std::clamp needs a lower bound no greater than
  // the upper one.
  const int top = std::max(AllyLevelCount(), 1);
  highestMonsterLevel = std::clamp(highest, 1, top);
  if (highestMonsterLevel != highest)
    GetWorld().GetLog().Warning("LoadCollection: highest monster level " + std::to_string(highest) +
                                " is outside the " + std::to_string(AllyLevelCount()) +
                                " ally levels; kept at " + std::to_string(highestMonsterLevel));
  // Done before the notification, so observers find strongestMonster already up to date.
  SetStrongestMonster();
  NotifyObserver(GameActionNew::CollectionReady);
}

void MonsterCollectionsNew::SetStrongestMonster() {
  strongestMonster = allies.empty() ? nullptr : &Ally(highestMonsterLevel);
}

const AllyNew& MonsterCollectionsNew::Ally(int level) const {
  static const AllyNew none{};
  if (allies.empty()) return none;
  // In a table of 10, level 0 gives index 0 and level 12 gives index 9.
  return allies[static_cast<size_t>(std::clamp(level, 1, AllyLevelCount()) - 1)];
}

const EnemyNew& MonsterCollectionsNew::Enemy(int entry) const {
  static const EnemyNew none{};
  if (enemies.empty()) return none;
  return enemies[static_cast<size_t>(std::clamp(entry, 1, EnemyCount()) - 1)];
}

const EnemyNew& MonsterCollectionsNew::EnemyOfBattle(int battle) const {
  return Enemy(EnemyEntry(battle, highestMonsterLevel, EnemyCount()));
}
