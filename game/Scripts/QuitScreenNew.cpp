#include "QuitScreenNew.h"

#include "ScreenOwner.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace {
eng::SceneObject* PanelOf(const eng::SceneObject& obj) {
  return obj.ChildCount() > 0 ? obj.Child(0) : nullptr;
}
}  // namespace

bool QuitScreenNew::IsOpen() const {
  const eng::SceneObject* panel = PanelOf(Object());
  return panel && panel->ActiveSelf();
}

void QuitScreenNew::Open() {
  if (eng::SceneObject* panel = PanelOf(Object())) panel->SetActive(true);
}

void QuitScreenNew::Close() {
  if (eng::SceneObject* panel = PanelOf(Object())) panel->SetActive(false);
}

void QuitScreenNew::OnFrame() {
  if (!GetWorld().GetInput().BackPressed()) return;
  if (IsOpen()) {
    Close();
    return;
  }
  // The topmost screen takes the back key first (a full-screen ad swallows it); the quit screen opens
  // only when nothing open handled it.
  if (ScreenOwner* screens = ScreenOwner::In(GetWorld()); screens && screens->Back()) return;
  Open();
}
