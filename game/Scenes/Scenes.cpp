/*
 * Registers the start scene and the playground scene with the world, each as a list of build
 * stages.
 */
#include "Scenes/Scenes.h"

#include <memory>

#include "Scenes/BattleScene.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/SceneFlowUi.h"
#include "Scenes/WheelAndCollectionUi.h"
#include "scene/World.h"

namespace game {

void RegisterScenes(eng::World& world) {
  world.RegisterScene(kStartScene, kStartSceneName,
                      [](eng::SceneBuilder& b) { b.Stage([](eng::World& w) { BuildStartScene(w); }); });
  world.RegisterScene(kPlaygroundScene, kPlaygroundSceneName, [](eng::SceneBuilder& b) {
    // One SceneRefs per load, held by every stage, since the stages may run frames after this
    // lambda returns. BuildGameManager stays first: the later parts read refs.gameManager.
    auto refs = std::make_shared<SceneRefs>();
    b.Stage([refs](eng::World& w) { BuildGameManager(w, *refs); });
    b.Stage([refs](eng::World& w) { BuildPlaygroundUi(w, *refs); });
    b.Stage([refs](eng::World& w) { BuildPlayground(w, *refs); });
    b.Stage([refs](eng::World& w) { BuildBattle(w, *refs); });
    b.Stage([refs](eng::World& w) { BuildWheelAndCollection(w, *refs); });
    b.Stage([refs](eng::World& w) { BuildSceneFlowUi(w, *refs); });
  });
}

}  // namespace game
