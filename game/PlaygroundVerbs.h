#pragma once
// The playground's script verb:
//   drag A B   press on the fighter on slot A (its collider's centre seen through the main camera),
//              move over a few frames to slot B's platform, release: the real input path.
// It waits (up to 2 s of frames) for a fighter to stand on slot A, so a script may drag at 0 s.
namespace eng {
class ScriptRunner;
}

namespace game {

inline constexpr int kDragMoveFrames = 8;
inline constexpr int kDragWaitFrames = 120;

void RegisterDragVerb(eng::ScriptRunner& runner);

}  // namespace game
