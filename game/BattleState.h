#pragma once
// Reports the battle to the state snapshot (State.h): the battle field's hit points, whether the
// battle is decided, the win streak, the power gauge and its damage bonus. Zeros without a battle.
#include "State.h"

namespace eng {
class World;
}

namespace game {

BattleSnapshot ReadBattle(eng::World& world);

}  // namespace game
