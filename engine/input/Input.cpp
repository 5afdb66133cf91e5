/*
 * Turns queued input events into one frame's pointer state, stopping before a second press or
 * release would land in the same frame.
 */
#include "input/Input.h"

namespace eng {

void Input::BeginFrame() {
  down_ = up_ = back_ = moved_ = false;
  bool transition = false;
  while (!queue_.empty()) {
    const Event e = queue_.front();
    // The event stays at the front, and the moves behind it wait too, so order is kept.
    if ((e.kind == Ev::Press || e.kind == Ev::Release) && transition) break;
    queue_.pop_front();
    switch (e.kind) {
      case Ev::Press:
        position_ = e.pos;
        // A press while already held only moves the pointer.
        if (!held_) {
          held_ = down_ = true;
          downPosition_ = e.pos;
          transition = true;
        }
        break;
      case Ev::Move:
        moved_ = moved_ || position_ != e.pos;
        position_ = e.pos;
        break;
      case Ev::Release:
        if (held_) {
          held_ = false;
          up_ = true;
          transition = true;
        }
        break;
      case Ev::Back:
        back_ = true;
        break;
    }
  }
}

}  // namespace eng
