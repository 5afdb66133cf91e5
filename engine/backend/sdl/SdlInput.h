#pragma once
// SDL events into the world: the mouse as the primary pointer, touches as touches and (the first finger)
// as the pointer, Escape and the Android back key as the back key, minimise/restore as app pause,
// focus loss/gain as focus, closing as quit. Pointer positions are mapped from window coordinates to
// the game's picture (drawable pixels inside the game's viewport), the space Input uses.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "input/Input.h"
#include "sdl/GlRenderer.h"

union SDL_Event;

namespace eng {
class World;
}

namespace eng::sdl {

class SdlInput {
 public:
  explicit SdlInput(World& world) : world_(world) {}

  // Where the game is shown: the window's size in window coordinates, its drawable size in pixels and
  // the game's viewport inside the drawable (pixels, top-left origin).
  void SetMapping(glm::vec2 windowSize, glm::vec2 drawableSize, Rect viewport);
  // A window point (window coordinates) in game pixels.
  glm::vec2 ToGame(glm::vec2 windowPoint) const;
  // The other way: a game pixel in window coordinates.
  glm::vec2 ToWindow(glm::vec2 gamePoint) const;

  // Feeds one event to the world.
  void Handle(const SDL_Event& event);
  // After the frame's events, before the world's step: sends the coalesced pointer move and this
  // frame's touches (Began/Moved/Stationary, and Ended ones for one frame).
  void EndEvents();

  bool QuitPosted() const { return quitPosted_; }
  bool Minimised() const { return minimised_; }
  // True once after a pause or resume was posted (for the audio and the frame loop).
  std::optional<bool> TakePauseChange();

 private:
  struct Finger {
    int64_t touchId = 0;
    int64_t fingerId = 0;
    int id = 0;
    Touch touch;
  };
  void Press(glm::vec2 p);
  void Move(glm::vec2 p);
  void Release(glm::vec2 p);
  void FlushMove();
  void SetPaused(bool paused);
  Finger* FindFinger(int64_t touchId, int64_t fingerId);

  World& world_;
  glm::vec2 windowSize_{1.f};
  glm::vec2 windowToDrawable_{1.f};
  glm::vec2 origin_{0.f};
  std::optional<glm::vec2> pendingMove_;
  bool mouseHeld_ = false;
  std::optional<int> primaryFinger_;  // id of the finger driving the pointer
  std::vector<Finger> fingers_;
  int nextFingerId_ = 0;
  bool minimised_ = false;
  bool quitPosted_ = false;
  std::optional<bool> pauseChange_;
};

}  // namespace eng::sdl
