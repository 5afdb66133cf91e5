/*
 * Settles a merge in a fixed order: gold, highest level, the caller's placing, then the field map.
 */
#include "MergeRule.h"

#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "NewMonsterUINew.h"
#include "ShowroomNew.h"

bool MergeRule::CanMerge(int level) {
  auto* c = MonsterCollectionsNew::instance;
  // Levels start at 1, so allies[level] is the next entry: in a table of 10, level 9 can merge and
  // level 10 cannot.
  return c && level >= 1 && static_cast<size_t>(level) < c->allies.size();
}

double MergeRule::Reward(int newLevel, By by) {
  // For a new level 3, a hand merge pays 52 x 3.2 = 166.4 and an auto merge 52.
  return static_cast<double>(MonsterNew::MergeGold(by == By::Hand ? newLevel : newLevel - 1));
}

void MergeRule::Complete(eng::World& world, const AllyNew& made, By by, eng::SceneObject* newMonsterCanvas,
                         MonsterSpawnerNew* spawner, const std::function<void()>& place) {
  if (auto* values = GameValuesNew::values)
    values->gold = GameValuesNew::AddAmount(values->gold, Reward(made.level, by));
  auto* coll = MonsterCollectionsNew::instance;
  if (coll && made.level > coll->highestMonsterLevel) {
    coll->highestMonsterLevel = made.level;
    coll->SetStrongestMonster();
    NewMonsterUINew::RequestOn(newMonsterCanvas);  // opens once a drag under way has ended
    ShowroomNew::AddToCollection(world, made);
  }
  if (place) place();
  // Runs last so that the map is made after the merged fighter is placed.
  if (spawner) spawner->Remap();
}
