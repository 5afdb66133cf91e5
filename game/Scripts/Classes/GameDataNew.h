#pragma once
// The save record: everything that survives a restart, as one JSON object whose members keep this
// declaration order.
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

class GameValuesNew;
class MonsterCollectionsNew;
class MonsterSpawnerNew;

struct GameDataNew {
  int speedLevel = 1;
  int monsterLevel = 1;
  int incomeLevel = 1;
  double gold = 0;
  double nextEXP = 0;
  double currentEXP = 0;
  int level = 1;
  double reward = 0;
  double nextSpeedPrice = 0;
  double nextMonsterPrice = 0;
  double nextIncomePrice = 0;
  int currentBattle = 1;
  bool soundOn = true;
  double newReward = 0;
  int highestMonsterLevel = 1;
  std::vector<int> monstersOnField = std::vector<int>(16, 0);
  float timeToMiniGame = 600;
  float mergeTimer = 0;
  float speedTimer = 0;
  float freespinTimer = 0;
  std::string lastLogin;

  GameDataNew() = default;
  // Gathers the record from the game's state; lastLogin is the current date and time.
  GameDataNew(const GameValuesNew& gameValues, const MonsterCollectionsNew& collections,
              const MonsterSpawnerNew& spawner);
  // The same with the collection or the spawner missing: their members keep the defaults above.
  GameDataNew(const GameValuesNew& gameValues, const MonsterCollectionsNew* collections,
              const MonsterSpawnerNew* spawner);

  bool operator==(const GameDataNew&) const = default;
};

// What the game can hold in each number of the record: the one table the loader, the import and the
// fuzzer share. A stored record outside it is clamped into it (one log line per member); an imported
// one is refused. Ranges are about what the code can carry, not about balance: levels stay far from
// int overflow, amounts finite and never negative, and a float timer small enough that one frame's
// step still changes it.
struct GameDataRange {
  using Member = std::variant<int GameDataNew::*, double GameDataNew::*, float GameDataNew::*,
                              std::vector<int> GameDataNew::*>;
  const char* name;
  Member member;  // a list applies the range to each of its entries
  double low;
  double high;
};

std::span<const GameDataRange> GameDataRanges();
// One line naming the first member outside its range, or nothing when every member is inside.
std::optional<std::string> OutOfRange(const GameDataNew& record);
// Moves every member outside its range to the nearest end; returns one line per member moved.
std::vector<std::string> ClampToRanges(GameDataNew& record);
