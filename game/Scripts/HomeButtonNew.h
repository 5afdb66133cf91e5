#pragma once
// The home button of the playground: stores the play time, saves the game and goes back to the start
// scene at once. Sits on an object with a UiButton, whose click it listens to.
#include "scene/Behaviour.h"

namespace eng {
class World;
}  // namespace eng

class MonsterCollectionsNew;
class MonsterSpawnerNew;

class HomeButtonNew : public eng::Behaviour {
 public:
  MonsterSpawnerNew* spawner = nullptr;  // the field map, set in the scene

  void OnClick();
  void OnCreated() override;

  // What leaving the scene saves: "PlayTime" (GameValuesNew.playTime) first, then the game record
  // with the given collection and field map (either may be missing: its part stays default). Saves
  // nothing, with one log line, when there are no game values or the new game has not started yet
  // (an empty field would overwrite the saved one). Returns true when it saved.
  static bool SaveBeforeLeaving(eng::World& world, const MonsterCollectionsNew* collections,
                                const MonsterSpawnerNew* spawner);
};
