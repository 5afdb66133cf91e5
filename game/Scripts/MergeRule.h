#pragma once
// What every merge of two fighters does besides moving models: the gold it pays, the highest level it
// may raise (which opens the new-fighter screen and adds the level to the collection) and the
// field's map. The drag and the auto merge both settle their merges here.
#include <functional>

#include "Classes/CharacterNew.h"

namespace eng {
class World;
class SceneObject;
}  // namespace eng
class MonsterSpawnerNew;

class MergeRule {
 public:
  enum class By { Hand, Auto };

  // A merge needs a next entry in the collection's table: the highest level cannot merge.
  static bool CanMerge(int level);
  // Gold for a merge that makes `newLevel`: 52 x 3.2^(newLevel - 2) for a hand merge; an auto merge
  // pays the level below, what a hand merge into the old level pays.
  static double Reward(int newLevel, By by);
  // Pays the merge that made `made` (through GameValuesNew::AddAmount), raises the highest level if
  // `made` is above it, lets `place` put the merged fighter on the field, then has `spawner` remap
  // the field.
  static void Complete(eng::World& world, const AllyNew& made, By by, eng::SceneObject* newMonsterCanvas,
                       MonsterSpawnerNew* spawner, const std::function<void()>& place);
};
