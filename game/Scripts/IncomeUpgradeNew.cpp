/*
 * Points the shared upgrade button at the income level and price.
 */
#include "IncomeUpgradeNew.h"

#include "GameValuesNew.h"

int& IncomeUpgradeNew::Level(GameValuesNew& values) const {
  return values.incomeLevel;
}
double IncomeUpgradeNew::Price(const GameValuesNew& values) const {
  return values.nextIncomePrice;
}
