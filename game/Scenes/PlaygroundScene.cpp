#include "Scenes/Scenes.h"
#include "scene/World.h"

namespace game {
void BuildPlayground(eng::World& world, SceneRefs& refs) { (void)world, (void)refs; }
}  // namespace game
