#pragma once
// The monster upgrade: raises monsterLevel; every lower fighter on the field and every later spawn
// rises to it by itself. Ends at the last level of the fighter table.
#include "UpgradeButtonBase.h"

class MonsterUpgradeNew : public UpgradeButtonBase {
 protected:
  int& Level(GameValuesNew& values) const override;
  double Price(const GameValuesNew& values) const override;
  int MaxLevel() const override;
};
