#pragma once
// One slot of the playground's 4x4 field. A fighter stands on the slot by being the platform
// object's first child; a platform with no child is free.
#include "scene/Behaviour.h"

class MonsterNew;

class PlatformNew : public eng::Behaviour {
 public:
  PlatformNew() = default;
  explicit PlatformNew(int slot) : index(slot) {}

  int index = 0;  // slot number 0..15

  // The fighter standing here: the first child that is not being destroyed, or none.
  MonsterNew* Fighter() const;
};
