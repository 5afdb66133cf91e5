#pragma once
// Scene 1's battle: the arena, the battle camera rig, the battle canvas (attack button, tap area,
// gauge, portraits, stat labels, hit-point bars, countdown, cancel, win and lose screens, consolation
// reward, battle label), the battle button and the playground/battle screen swap. Sets refs.battleUI.
namespace eng {
class World;
}

namespace game {

struct SceneRefs;

inline constexpr const char* kBattleViewTexture = "BattleView";

void BuildBattle(eng::World& world, SceneRefs& refs);

}  // namespace game
