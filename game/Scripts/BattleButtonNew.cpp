/*
 * A click shows the battle canvas's first child before Battle is announced, then ends any spawn
 * speed boost by zeroing its timer.
 */
#include "BattleButtonNew.h"

#include "AutoMergeNew.h"
#include "scene/SceneObject.h"
#include "ui/UiButton.h"

void BattleButtonNew::OnCreated() {
  if (auto* b = Object().Get<eng::UiButton>()) b->onClick.AddListener([this] { OnClick(); });
}

void BattleButtonNew::OnClick() {
  if (battleCanvas && battleCanvas->ChildCount() > 0) battleCanvas->Child(0)->SetActive(true);
  NotifyObserver(GameActionNew::Battle);
  if (AutoMergeNew::instance) AutoMergeNew::instance->speedTimer = 0;
}
