#pragma once
// Scene assembly: what an editor would hold. Scene 0 is the start/loading scene, scene 1 the
// playground with the battle. Each part of scene 1 is built by its own function, in stages (an
// asynchronous load builds one stage per frame); the parts share references through SceneRefs,
// since objects of a scene still being built are not found by name yet.
#include <vector>

#include "SceneIndices.h"

namespace eng {
class World;
class SceneObject;
class SceneBuilder;
}  // namespace eng

class ChangeThemeNew;
class ErrorAdsNew;

namespace game {

struct SceneRefs {
  eng::SceneObject* gameManager = nullptr;  // GameValuesNew, MonsterSpawnerNew, MonsterCollectionsNew
  eng::SceneObject* trashbin = nullptr;
  std::vector<eng::SceneObject*> platforms;       // by slot index 0..15
  std::vector<eng::SceneObject*> spawnPositions;  // by slot index 0..15
  eng::SceneObject* mainCamera = nullptr;
  eng::SceneObject* canvas = nullptr;        // the playground canvas root
  eng::SceneObject* playgroundUI = nullptr;  // the playground screen
  eng::SceneObject* battleUI = nullptr;      // the battle screen
  eng::SceneObject* newMonsterUI = nullptr;  // "NewMonsterUI"
  ChangeThemeNew* theme = nullptr;           // the playground's look; the parts add what it paints
  ErrorAdsNew* errorAds = nullptr;           // the no-video notice, told of every rewarded offer's failure
};

// Registers both scenes on the world.
void RegisterScenes(eng::World& world);

// The pieces of scene 1, in build order.
void BuildGameManager(eng::World& world, SceneRefs& refs);  // GameManager, Trashbin
void BuildPlayground(eng::World& world, SceneRefs& refs);   // camera, platforms, fighters, effects

}  // namespace game
