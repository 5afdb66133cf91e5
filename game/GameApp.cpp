#include "GameApp.h"

#include "scene/World.h"

namespace game {

void Install(eng::World& world) { (void)world; }

}  // namespace game
