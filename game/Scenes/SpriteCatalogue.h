#pragma once
// The game's drawn sprites: the coin, and a portrait for every fighter of the tables, registered with
// the world's sprite shapes under the keys the game's images use.
#include <vector>

#include "Classes/CharacterNew.h"

namespace eng {
class World;
}

namespace game {

inline constexpr const char* kCoinSprite = "coin";
inline constexpr const char* kRingSprite = "ring";

// The coin, and a ring (a circle's rim, hollow: what is under it shows through).
void RegisterSpriteCatalogue(eng::World& world);
// A portrait for each ally's `image` and each enemy's `iamge`: allies on a blue backing, enemies on a
// red one; the jersey's colour follows the fighter's place in its table, the badge shows its level (for
// an opponent, the fighter level it is made for).
void RegisterPortraits(eng::World& world, const std::vector<AllyNew>& allies,
                       const std::vector<EnemyNew>& enemies);

}  // namespace game
