#pragma once
// Pointer, touches and the back key. A backend or a script feeds events; the world applies them at
// the start of a frame. At most one press/release transition is applied per frame so that a press
// and a release queued together are seen on two frames, as a finger would make them.
#include <deque>
#include <glm/vec2.hpp>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.f};
};

class Input {
 public:
  // Screen pixels, origin at the top left, y down.
  bool PointerDown() const { return down_; }
  bool PointerHeld() const { return held_; }
  bool PointerUp() const { return up_; }
  glm::vec2 PointerPosition() const { return position_; }
  // Where the latest press went down: on a press frame the pointer may already have moved on (a
  // quick drag queued within one slow frame), and what was pressed is what lay under this point.
  glm::vec2 PointerDownPosition() const { return downPosition_; }
  bool PointerMovedThisFrame() const { return moved_; }
  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  bool BackPressed() const { return back_; }

  void FeedPress(glm::vec2 p) { queue_.push_back({Ev::Press, p}); }
  void FeedMove(glm::vec2 p) { queue_.push_back({Ev::Move, p}); }
  void FeedRelease() { queue_.push_back({Ev::Release, position_}); }
  void FeedBack() { queue_.push_back({Ev::Back, position_}); }
  // Touches as the backend sees them (besides driving the pointer through Feed*).
  void SetTouches(std::vector<Touch> t) { touches_ = std::move(t); }

  // Called by the world at the start of each frame.
  void BeginFrame();
  bool HasQueued() const { return !queue_.empty(); }

 private:
  enum class Ev { Press, Move, Release, Back };
  struct Event {
    Ev kind;
    glm::vec2 pos;
  };
  std::deque<Event> queue_;
  bool down_ = false, held_ = false, up_ = false, back_ = false, moved_ = false;
  glm::vec2 position_{0.f};
  glm::vec2 downPosition_{0.f};
  std::vector<Touch> touches_;
};

}  // namespace eng
