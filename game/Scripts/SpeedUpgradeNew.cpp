/*
 * Gives the upgrade button base writable access to speedLevel, and its price.
 */
#include "SpeedUpgradeNew.h"

#include "GameValuesNew.h"

int& SpeedUpgradeNew::Level(GameValuesNew& values) const {
  return values.speedLevel;
}
double SpeedUpgradeNew::Price(const GameValuesNew& values) const {
  return values.nextSpeedPrice;
}
