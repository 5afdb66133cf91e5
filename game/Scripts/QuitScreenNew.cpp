#include "QuitScreenNew.h"

#include "BattleFieldNew.h"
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
  eng::SceneObject* panel = PanelOf(Object());
  if (!panel) return;
  panel->SetActive(true);
  // A fight on screen stands still under the question.
  const BattleFieldNew* battle = BattleFieldNew::instance;
  if (!holdsFight_ && battle && battle->canvas && battle->canvas->ActiveInHierarchy()) {
    holdsFight_ = true;
    resumeScale_ = GetWorld().GetTime().timeScale;
    GetWorld().SetTimeScale(0.f);
  }
}

void QuitScreenNew::Close() {
  if (eng::SceneObject* panel = PanelOf(Object())) panel->SetActive(false);
  ResumeFight();
}

void QuitScreenNew::ResumeFight() {
  if (!holdsFight_) return;
  holdsFight_ = false;
  // Whatever set another scale meanwhile (a new scene) keeps it.
  if (GetWorld().GetTime().timeScale == 0.f) GetWorld().SetTimeScale(resumeScale_);
}

void QuitScreenNew::OnFrame() {
  if (holdsFight_ && !IsOpen()) ResumeFight();  // the panel was hidden some other way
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
