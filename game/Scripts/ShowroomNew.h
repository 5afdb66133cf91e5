#pragma once
// The showroom of unlocked fighter models. The levels the player has unlocked are kept in the store
// under kUnlockedKey as a sorted, comma-separated list ("1,2,5"), so they survive a restart.
#include <vector>

#include "Classes/CharacterNew.h"
#include "scene/Behaviour.h"

namespace eng {
class World;
}

class ShowroomNew : public eng::Behaviour {
 public:
  static constexpr const char* kUnlockedKey = "unlockedMonsters";

  // Unlocks the level of `body` (once; a level already unlocked changes nothing).
  static void AddToCollection(eng::World& world, const AllyNew& body);
  static void AddToCollection(eng::World& world, int level);
  // The unlocked levels, ascending. Bad entries in the store are skipped with one log line.
  static std::vector<int> UnlockedLevels(eng::World& world);
  static bool IsUnlocked(eng::World& world, int level);
};
