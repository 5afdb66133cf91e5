/*
 * Swaps the playground and battle screens on events from its subjects and passes the fight's state
 * to this world's screen owner.
 */
#include "PlaygroundUINew.h"

#include "ScreenOwner.h"
#include "scene/SceneObject.h"

void PlaygroundUINew::OnEnabled() {
  // The subjects' lists accept duplicates, so a repeated enable without this flag would deliver
  // each event twice.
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
  ScreenOwner* screens = ScreenOwner::In(GetWorld());
  switch (action) {
    case GameActionNew::Battle:
      // The screens change first because SetFightBegun syncs the owner, which looks at what is
      // active.
      if (playgroundUI) playgroundUI->SetActive(false);
      if (battleUI) battleUI->SetActive(true);
      if (screens) screens->SetFightBegun(false);
      break;
    case GameActionNew::Begin:
      if (screens) screens->SetFightBegun(true);
      break;
    case GameActionNew::EndBattle:
      if (battleUI) battleUI->SetActive(false);
      if (playgroundUI) playgroundUI->SetActive(true);
      if (screens) screens->SetFightBegun(false);
      break;
    default:
      break;
  }
}
