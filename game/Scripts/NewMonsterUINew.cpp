/*
 * Opens, fills and closes the new-fighter screen. A request only sets a flag; OnFrame activates
 * child 0 once no fighter is held, notices the change from closed to open and runs Opened, which
 * fills the texts and tells the screen owner.
 */
#include "NewMonsterUINew.h"

#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "ScreenOwner.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace {
eng::SceneObject* Screen(const eng::SceneObject& root) {
  return root.ChildCount() > 0 ? root.Child(0) : nullptr;
}
}  // namespace

bool NewMonsterUINew::IsOpen() const {
  eng::SceneObject* screen = Screen(Object());
  return screen && screen->ActiveSelf();
}

void NewMonsterUINew::Fill() {
  // Without a collection or allies, the values shown last are kept and written again.
  if (auto* coll = MonsterCollectionsNew::instance; coll && !coll->allies.empty()) {
    const AllyNew& ally = coll->Ally(coll->highestMonsterLevel);
    shownName = ally.name;
    shownLevel = "Level " + std::to_string(ally.level);
    shownPortrait = ally.image;
  }
  if (nameText) nameText->text = shownName;
  if (levelText) levelText->text = shownLevel;
  if (portrait) portrait->sprite = shownPortrait;
}

void NewMonsterUINew::Request() {
  pending_ = true;
  ResumeFrames();
}

void NewMonsterUINew::RequestOn(eng::SceneObject* canvas) {
  if (!canvas) return;
  if (auto* ui = canvas->Get<NewMonsterUINew>())
    ui->Request();
  else if (canvas->ChildCount() > 0)
    canvas->Child(0)->SetActive(true);
}

void NewMonsterUINew::Opened() {
  ++timesOpened;
  pressSeen_ = false;
  Fill();
  ScreenOwner::Changed(GetWorld());
}

void NewMonsterUINew::Close() {
  if (eng::SceneObject* screen = Screen(Object())) screen->SetActive(false);
  wasOpen_ = false;
  ScreenOwner::Changed(GetWorld());
}

void NewMonsterUINew::OnFrame() {
  if (pending_ && !MonsterNew::AnyInHand(GetWorld())) {
    pending_ = false;
    if (eng::SceneObject* screen = Screen(Object())) screen->SetActive(true);
  }
  const bool open = IsOpen();
  // Comparing with the previous frame also catches a child activated from elsewhere.
  if (open && !wasOpen_) Opened();
  wasOpen_ = open;
  if (!open) return;
  // Only a tap on this screen closes it: not one meant for a screen opened over it.
  ScreenOwner* screens = ScreenOwner::In(GetWorld());
  if (screens && !screens->IsTopmost("NewFighter")) {
    // Forgets the press, so one made before another screen covered this one cannot pair with a
    // later release.
    pressSeen_ = false;
    return;
  }
  const auto& input = GetWorld().GetInput();
  // A release counts only after a press seen while open; letting go of an earlier press closes
  // nothing.
  if (input.PointerDown()) pressSeen_ = true;
  if (pressSeen_ && input.PointerUp()) Close();
}
