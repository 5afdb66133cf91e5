#pragma once
// The playground's script verb:
//   drag A B [N]  press on the fighter on slot A (its collider's centre seen through the main camera),
//              move over N frames (8 by default) to slot B's platform, release: the real input path.
// It waits (up to 2 s of frames) for a fighter to stand on slot A, so a script may drag at 0 s.
#include <glm/vec2.hpp>
#include <optional>

namespace eng {
class ScriptRunner;
class World;
}  // namespace eng

namespace game {

inline constexpr int kDragMoveFrames = 8;
inline constexpr int kDragMaxMoveFrames = 600;
inline constexpr int kDragWaitFrames = 120;

void RegisterDragVerb(eng::ScriptRunner& runner);

// Where the fighter on a slot can be picked up, and where the slot's platform is, in game pixels seen
// through the main camera; none without a fighter, a platform or a camera, or when behind it.
std::optional<glm::vec2> FighterScreenPoint(eng::World& world, int slot);
std::optional<glm::vec2> PlatformScreenPoint(eng::World& world, int slot);

}  // namespace game
