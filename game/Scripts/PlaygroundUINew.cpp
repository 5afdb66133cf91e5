#include "PlaygroundUINew.h"

#include "GameValuesNew.h"
#include "scene/SceneObject.h"

void PlaygroundUINew::OnEnabled() {
  if (subscribed_) return;
  subscribed_ = true;
  for (auto* s : {battleBtn, loseScreen, cancelButton, gameValues, attackButton})
    if (s) s->AddObserver(this);
}

void PlaygroundUINew::OnDisabled() {
  if (!subscribed_) return;
  subscribed_ = false;
  for (auto* s : {battleBtn, loseScreen, cancelButton, gameValues, attackButton})
    if (s) s->RemoveObserver(this);
}

void PlaygroundUINew::OnNotify(GameActionNew action) {
  auto* gv = GameValuesNew::values;
  switch (action) {
    case GameActionNew::Battle:
      if (playgroundUI) playgroundUI->SetActive(false);
      if (battleUI) battleUI->SetActive(true);
      if (gv) gv->draggable = true;
      break;
    case GameActionNew::Begin:
      if (gv) gv->draggable = false;
      break;
    case GameActionNew::EndBattle:
      if (battleUI) battleUI->SetActive(false);
      if (playgroundUI) playgroundUI->SetActive(true);
      if (gv) gv->draggable = true;
      break;
    default:
      break;
  }
}
