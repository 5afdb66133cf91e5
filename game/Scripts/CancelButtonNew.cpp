/*
 * Follows the battle's phases through four subjects and shows or hides the button to match. It
 * keeps no flag for this: Shown reads the button's enabled state.
 */
#include "CancelButtonNew.h"

#include "scene/SceneObject.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

void CancelButtonNew::OnCreated() {
  if (auto* b = Object().Get<eng::UiButton>()) b->onClick.AddListener([this] { OnClick(); });
}

void CancelButtonNew::Show(bool on) {
  // Image, button and children are switched, not the object itself, which stays subscribed and can
  // hear the next Battle.
  if (auto* img = Object().Get<eng::UiImage>()) img->SetEnabled(on);
  if (auto* b = Object().Get<eng::UiButton>()) b->SetEnabled(on);
  for (auto* c : Object().Children()) c->SetActive(on);
}

bool CancelButtonNew::Shown() const {
  auto* b = Object().Get<eng::UiButton>();
  return b && b->Enabled();
}

void CancelButtonNew::OnEnabled() {
  if (subscribed_) return;
  subscribed_ = true;
  for (auto* s : {bf_btn, btn_atk, bf, winScreen})
    if (s) s->AddObserver(this);
}

void CancelButtonNew::OnDisabled() {
  if (!subscribed_) return;
  subscribed_ = false;
  for (auto* s : {bf_btn, btn_atk, bf, winScreen})
    if (s) s->RemoveObserver(this);
}

void CancelButtonNew::OnNotify(GameActionNew action) {
  switch (action) {
    case GameActionNew::Battle:
      Show(true);
      break;
    case GameActionNew::Begin:
    case GameActionNew::WinBattle:
    case GameActionNew::LoseBattle:
      Show(false);
      break;
    default:
      break;
  }
}

void CancelButtonNew::OnClick() {
  // Hidden before the announcement, so observers of BattleCancel already find it gone.
  Show(false);
  NotifyObserver(GameActionNew::BattleCancel);
}
