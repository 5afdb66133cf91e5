#pragma once
// The income upgrade: raises incomeLevel (every fighter's income multiplier).
#include "UpgradeButtonBase.h"

class IncomeUpgradeNew : public UpgradeButtonBase {
 protected:
  int& Level(GameValuesNew& values) const override;
  double Price(const GameValuesNew& values) const override;
};
