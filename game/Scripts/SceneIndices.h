#pragma once
// The game's scenes by build index and name: scene 0 starts the app and loads, scene 1 is the
// playground with the battle. The scene builders register them under these; behaviours load them.
namespace game {

inline constexpr int kStartScene = 0;
inline constexpr int kPlaygroundScene = 1;
inline constexpr const char* kStartSceneName = "Start";
inline constexpr const char* kPlaygroundSceneName = "PlayGround";

}  // namespace game
