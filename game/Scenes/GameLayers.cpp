/*
 * Registers names for the layer numbers, so scene code can find layers by text.
 */
#include "Scenes/GameLayers.h"

#include "scene/Layers.h"

namespace game {

void DefineGameLayers(eng::World& world) {
  auto& layers = eng::Layers::Of(world);
  layers.Define(kPlatformLayer, "Platform");
  layers.Define(kMonsterLayer, "Monster");
  layers.Define(kCanvasCamLayer, "CanvasCam");
}

}  // namespace game
