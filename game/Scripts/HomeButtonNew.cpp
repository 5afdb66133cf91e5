/*
 * Saves the game and then loads the start scene when the button is clicked. The saving is a static
 * function that gets its world, collection and field map as arguments, so it needs no button.
 */
#include "HomeButtonNew.h"

#include <cmath>

#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "SceneIndices.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiButton.h"

void HomeButtonNew::OnCreated() {
  if (auto* button = Object().Get<eng::UiButton>()) button->onClick.AddListener([this] { OnClick(); });
}

bool HomeButtonNew::SaveBeforeLeaving(eng::World& world, const MonsterCollectionsNew* collections,
                                      const MonsterSpawnerNew* spawner) {
  const GameValuesNew* values = GameValuesNew::values;
  if (!values) {
    world.GetLog().Warning("No game values in the scene; nothing saved");
    return false;
  }
  // Either a finished load or a record in gameData is enough to go on.
  if (!values->loaded && !values->gameData) {
    world.GetLog().Info("Save skipped: the new game has not started yet");
    return false;
  }
  // A NaN or infinite play time is stored as 0.
  if (world.HasStore())
    world.GetStore().SetFloat("PlayTime", std::isfinite(values->playTime) ? values->playTime : 0.f);
  // SaveGame flushes the store, "PlayTime" with it.
  SaveSystemNew::SaveGame(*values, collections, spawner);
  return true;
}

void HomeButtonNew::OnClick() {
  eng::World& world = GetWorld();
  // The result is not looked at: the start scene loads even when nothing was saved.
  SaveBeforeLeaving(world, MonsterCollectionsNew::instance, spawner);
  world.LoadScene(game::kStartScene);
}
