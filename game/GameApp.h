#pragma once
// The game's entry points for the app: scenes, script verbs, the state snapshot.
namespace eng {
class World;
class ScriptRunner;
}  // namespace eng

namespace game {

// Registers scene 0 (start) and scene 1 (playground) and the game's services on the world.
void Install(eng::World& world);

}  // namespace game
