/*
 * Turns SDL events into the world's input in game pixels: one pointer with press, move and
 * release, plus a list of touches. SetMapping gives the scale and offset first; Handle then takes
 * events one at a time, and EndEvents closes the batch by feeding the last move and the touch
 * list. The pointer belongs to either the mouse or one finger, tracked by mouseHeld_ and
 * primaryFinger_, so the two never press at once. Pause, focus and quit are posted to the world as
 * they arrive.
 */
#include "sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "scene/World.h"

namespace eng::sdl {

void SdlInput::SetMapping(glm::vec2 windowSize, glm::vec2 drawableSize, Rect viewport) {
  windowSize_ = windowSize;
  // A 540 x 960 window with a 1080 x 1920 drawable gives a scale of 2; with the viewport at (0,
  // 60), window point (100, 50) becomes game point (200, 40). A window side of 0 uses scale 1
  // instead of dividing by zero.
  windowToDrawable_ = {windowSize.x > 0.f ? drawableSize.x / windowSize.x : 1.f,
                       windowSize.y > 0.f ? drawableSize.y / windowSize.y : 1.f};
  origin_ = {viewport.x, viewport.y};
}

glm::vec2 SdlInput::ToGame(glm::vec2 windowPoint) const {
  return windowPoint * windowToDrawable_ - origin_;
}

glm::vec2 SdlInput::ToWindow(glm::vec2 gamePoint) const {
  return (gamePoint + origin_) / windowToDrawable_;
}

void SdlInput::FlushMove() {
  if (pendingMove_) world_.GetInput().FeedMove(*std::exchange(pendingMove_, std::nullopt));
}

void SdlInput::Press(glm::vec2 p) {
  // A move that came earlier is fed first, or the world would see it after the press.
  FlushMove();
  world_.GetInput().FeedPress(p);
}

void SdlInput::Move(glm::vec2 p) {
  // Only the last position of a burst of moves matters; presses and releases keep their order.
  pendingMove_ = p;
}

void SdlInput::Release(glm::vec2 p) {
  // FeedRelease takes no position, so the release point goes in as a move just before it,
  // replacing an older pending one.
  pendingMove_ = p;
  FlushMove();
  world_.GetInput().FeedRelease();
}

void SdlInput::SetPaused(bool paused) {
  // Minimised and hidden can both arrive for one change; only the first posts a pause.
  if (minimised_ == paused) return;
  minimised_ = paused;
  pauseChange_ = paused;
  world_.PostPause(paused);
}

std::optional<bool> SdlInput::TakePauseChange() {
  return std::exchange(pauseChange_, std::nullopt);
}

SdlInput::Finger* SdlInput::FindFinger(int64_t touchId, int64_t fingerId) {
  // Ended fingers stay listed until EndEvents but are skipped here, so a new down with the same
  // ids in that batch makes a new finger.
  for (auto& f : fingers_)
    if (f.touchId == touchId && f.fingerId == fingerId && f.touch.phase != TouchPhase::Ended) return &f;
  return nullptr;
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches arrive as touches; the mouse events SDL makes from them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (primaryFinger_) return;
      mouseHeld_ = true;
      Press(ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || primaryFinger_) return;
      Move(ToGame({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      return;
    case SDL_MOUSEBUTTONUP:
      // A button whose press was ignored, because a finger had the pointer, must not release it
      // either: mouseHeld_ is still false then.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return;
      mouseHeld_ = false;
      Release(ToGame({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window.
      const glm::vec2 p = ToGame({e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y});
      Finger* f = FindFinger(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (f) return;  // a repeated down: keep the finger as it is
        Finger made;
        made.touchId = e.tfinger.touchId;
        made.fingerId = e.tfinger.fingerId;
        made.id = nextFingerId_++;
        made.touch = {made.id, TouchPhase::Began, p};
        fingers_.push_back(made);
        // A second finger is a touch only. When the primary lifts, a finger already down does not
        // take over; the pointer waits for a new press.
        if (!primaryFinger_ && !mouseHeld_) {
          primaryFinger_ = made.id;
          Press(p);
        }
        return;
      }
      if (!f) return;
      f->touch.position = p;
      if (e.type == SDL_FINGERMOTION) {
        // A finger that lands and moves within one batch is still reported as Began, at its latest
        // position, so its start is not lost.
        if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
        if (primaryFinger_ == f->id) Move(p);
      } else {
        f->touch.phase = TouchPhase::Ended;
        if (primaryFinger_ == f->id) {
          primaryFinger_.reset();
          Release(p);
        }
      }
      return;
    }
    case SDL_KEYDOWN:
      if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        world_.GetInput().FeedBack();
      }
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          SetPaused(true);
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetPaused(false);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          world_.PostFocus(false);
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          world_.PostFocus(true);
          return;
        case SDL_WINDOWEVENT_CLOSE:
          break;  // as SDL_QUIT
        default:
          return;
      }
      // Only a window close gets here; the other window events have returned.
      [[fallthrough]];
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      // Closing the last window also makes SDL send SDL_QUIT, so the flag keeps the quit to one
      // post.
      if (!quitPosted_) {
        quitPosted_ = true;
        world_.PostQuit();
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      return;
    default:
      return;
  }
}

void SdlInput::EndEvents() {
  FlushMove();
  // Copied before the phases are reset below, so the world sees this batch's Began, Moved and
  // Ended. With no fingers the list is empty, which replaces the last one.
  std::vector<Touch> touches;
  touches.reserve(fingers_.size());
  for (const auto& f : fingers_) touches.push_back(f.touch);
  // An ended finger is reported on one frame, then forgotten; the others are stationary until they move.
  std::erase_if(fingers_, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended; });
  for (auto& f : fingers_) f.touch.phase = TouchPhase::Stationary;
  world_.GetInput().SetTouches(std::move(touches));
}

}  // namespace eng::sdl
