#pragma once
// The game state as one JSON object (--state-out) and the save commands of the command line
// (brawlyard save show|export FILE|import FILE|reset).
#include <iosfwd>
#include <string>

namespace eng {
class Store;
class World;
}  // namespace eng

namespace game {

// What the battle shows now (BattleState.h reads it); zeros without a battle.
struct BattleSnapshot {
  double allyHp = 0;
  double enemyHp = 0;
  bool finish = false;
  int winStreak = 0;
  double fill = 0;  // the attack gauge, 0..1
  double bonus = 0;
};

// Every member of the save record as it would be built now, then "field" (the 16 slot levels),
// "timeScale", "scene" (the active scene's name) and "battle" {allyHp, enemyHp, finish, winStreak,
// fill, bonus}. Without a game values object in the scene, the record is the stored one (or a new
// game's). Pretty-printed.
std::string StateJson(eng::World& world);

// show: prints the stored record, pretty, or "no saved game". export FILE: writes the record's JSON
// to FILE. import FILE: checks FILE fully and stores it as the saved game; a bad record is refused
// with one line naming the member and the store is left as it was. reset: deletes the saved game.
// Returns 0, or 2 for bad input (one line on err).
int SaveCommand(const std::string& verb, const std::string& file, eng::Store& store, std::ostream& out,
                std::ostream& err);

}  // namespace game
