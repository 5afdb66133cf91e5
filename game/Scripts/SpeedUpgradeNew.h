#pragma once
// The speed upgrade: raises speedLevel (the spawner reads it for its spawn interval).
#include "UpgradeButtonBase.h"

class SpeedUpgradeNew : public UpgradeButtonBase {
 protected:
  int& Level(GameValuesNew& values) const override;
  double Price(const GameValuesNew& values) const override;
};
