/*
 * Ties the upgrade button to the monster level and price in the game values, and caps it at the
 * collection's ally level count.
 */
#include "MonsterUpgradeNew.h"

#include <climits>

#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"

int& MonsterUpgradeNew::Level(GameValuesNew& values) const {
  return values.monsterLevel;
}
double MonsterUpgradeNew::Price(const GameValuesNew& values) const {
  return values.nextMonsterPrice;
}

int MonsterUpgradeNew::MaxLevel() const {
  const MonsterCollectionsNew* collection =
      GameValuesNew::InWorld(GetWorld(), MonsterCollectionsNew::instance);
  // Stops one short of INT_MAX, so level + 1 still fits an int.
  return collection && collection->AllyLevelCount() > 0 ? collection->AllyLevelCount() : INT_MAX - 1;
}
