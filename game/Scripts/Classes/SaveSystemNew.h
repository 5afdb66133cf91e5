#pragma once
// Saves, loads and deletes the game record: one JSON text under "gameData" in the key-value store.
// A record that cannot be read is kept aside under "gameData.corrupt.1" (newest) to ".3" before the
// game starts afresh, so a failed load never costs the player the only copy of their game.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/GameDataNew.h"

namespace eng {
class Log;
class Store;
class World;
}  // namespace eng

class SaveSystemNew {
 public:
  static inline const std::string gameDataKey = "gameData";
  static constexpr int kCorruptBackups = 3;
  // "gameData.corrupt.1" .. "gameData.corrupt.3"; 1 is the newest.
  static std::string CorruptKey(int n);

  // Through the store and log of the values' world (SaveGame) or of the given world.
  static void SaveGame(const GameValuesNew& values, const MonsterCollectionsNew& collections,
                       const MonsterSpawnerNew& spawner);
  // The same when the collection or the spawner is missing from the scene (their parts stay default).
  static void SaveGame(const GameValuesNew& values, const MonsterCollectionsNew* collections,
                       const MonsterSpawnerNew* spawner);
  static std::optional<GameDataNew> LoadGame(eng::World& world);
  static void DeleteGame(eng::World& world);

  // The same on a given store; log may be null. SaveRecord returns false when the store could not
  // commit (memory keeps the change for the next save).
  static bool SaveRecord(const GameDataNew& record, eng::Store& store, eng::Log* log);
  // Writes the record under "gameData" without committing (a background commit takes it).
  static void PutRecord(const GameDataNew& record, eng::Store& store, eng::Log* log);
  static std::optional<GameDataNew> LoadGame(eng::Store& store, eng::Log* log);
  static bool DeleteGame(eng::Store& store, eng::Log* log);

  // The record's JSON text: its 21 members in declaration order. A number that is not finite is
  // written as the largest finite value of its sign (NaN as 0) so the text always reads back; each
  // such member is named in `clamped` when given.
  static std::string ToJson(const GameDataNew& record, int indent = -1,
                            std::vector<std::string>* clamped = nullptr);
  // Reads a record, checking every member: present, of its type, numbers finite (floats within the
  // float range), monstersOnField 16 integers, given once, within GameDataRanges(). Other members
  // are ignored. On failure returns nothing and sets `error` to one line naming the member. This is
  // the check a record from outside (an import) must pass.
  static std::optional<GameDataNew> FromJson(std::string_view text, std::string* error);
  // Reads a stored record as the game loads it: the same type checks, but a member outside its
  // range is clamped into it and a member given twice keeps its last value; each such repair is one
  // line in `notes`.
  static std::optional<GameDataNew> LoadJson(std::string_view text, std::string* error,
                                             std::vector<std::string>* notes);
};
