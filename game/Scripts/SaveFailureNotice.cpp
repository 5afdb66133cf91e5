/*
 * Matches its first child's activity to the result of the store's last save.
 */
#include "SaveFailureNotice.h"

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"

void SaveFailureNotice::OnFrame() {
  eng::World& world = GetWorld();
  // Without a store nothing counts as failed, so the child is hidden.
  const bool failing = world.HasStore() && world.GetStore().LastSaveFailed();
  if (Object().ChildCount() > 0 && Object().Child(0)->ActiveSelf() != failing)
    Object().Child(0)->SetActive(failing);
}

bool SaveFailureNotice::Shown() const {
  return Object().ChildCount() > 0 && Object().Child(0)->ActiveSelf();
}
