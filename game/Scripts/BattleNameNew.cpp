/*
 * Rewrites the label every frame from the current battle number, falling back to the text on its
 * own object.
 */
#include "BattleNameNew.h"

#include <string>

#include "GameValuesNew.h"
#include "scene/SceneObject.h"
#include "ui/UiGraphic.h"

void BattleNameNew::OnCreated() {
  if (!text) text = Object().Get<eng::UiText>();
}

void BattleNameNew::OnFrame() {
  if (text && GameValuesNew::values)
    text->text = "battle " + std::to_string(GameValuesNew::values->currentBattle);
}
