#pragma once
// The game's render and physics layers, named on the world's layer registry: the platforms and the
// fighters (ray casts of the drag), and the layer that the battle arena and the showroom stand are on
// (seen only by the cameras that draw them into pictures).
namespace eng {
class World;
}

namespace game {

inline constexpr int kPlatformLayer = 8;
inline constexpr int kMonsterLayer = 9;
inline constexpr int kCanvasCamLayer = 10;

// Names the layers above ("Platform", "Monster", "CanvasCam"); again is harmless.
void DefineGameLayers(eng::World& world);

}  // namespace game
