#include "Scenes/Scenes.h"
#include "scene/World.h"

namespace game {
void BuildGameManager(eng::World& world, SceneRefs& refs) { refs.gameManager = &world.Create("GameManager"); }
}  // namespace game
