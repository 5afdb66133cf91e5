#include "NewMonsterUINew.h"

#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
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
  if (auto* coll = MonsterCollectionsNew::instance; coll && !coll->allies.empty()) {
    const AllyNew& ally = coll->Ally(coll->highestMonsterLevel);
    shownName = ally.name;
    shownLevel = "Level " + std::to_string(ally.level);
  }
  if (nameText) nameText->text = shownName;
  if (levelText) levelText->text = shownLevel;
}

void NewMonsterUINew::Opened() {
  ++timesOpened;
  pressSeen_ = false;
  Fill();
  if (auto* values = GameValuesNew::values) {
    draggableBefore_ = values->draggable;
    values->draggable = false;
  }
}

void NewMonsterUINew::Close() {
  if (eng::SceneObject* screen = Screen(Object())) screen->SetActive(false);
  if (wasOpen_)
    if (auto* values = GameValuesNew::values) values->draggable = draggableBefore_;
  wasOpen_ = false;
}

void NewMonsterUINew::OnFrame() {
  const bool open = IsOpen();
  if (open && !wasOpen_) Opened();
  if (!open && wasOpen_) {  // closed from elsewhere
    if (auto* values = GameValuesNew::values) values->draggable = draggableBefore_;
  }
  wasOpen_ = open;
  if (!open) return;
  const auto& input = GetWorld().GetInput();
  if (input.PointerDown()) pressSeen_ = true;
  if (pressSeen_ && input.PointerUp()) Close();
}
