/*
 * Returns the MonsterNew of the first live child, null if it has none.
 */
#include "PlatformNew.h"

#include "MonsterNew.h"
#include "scene/SceneObject.h"

MonsterNew* PlatformNew::Fighter() const {
  for (auto* child : Object().Children())
    if (!child->IsDestroyed()) return child->Get<MonsterNew>();
  return nullptr;
}
