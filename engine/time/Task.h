#pragma once
// Tasks: C++20 coroutines owned by a behaviour. A task runs at once until its first wait, then the
// world resumes it once per frame (step 5 of the frame) when its wait is over. A task ends with its
// owner's object (destroyed or deactivated). A task may await another task: it resumes when that
// one returns.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "compat/Coroutine.h"

namespace eng {

// Work that finishes later (a scene load, a web request): a done flag and a progress figure.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
  virtual float Progress() const { return IsDone() ? 1.f : 0.f; }
};

struct WaitState {
  enum class Kind { None, Scaled, Real, Frame, Until };
  Kind kind = Kind::None;
  float target = 0.f;  // Scaled/Real: time at which the wait ends
  int64_t frame = 0;   // Frame: the frame on which the wait began
  std::function<bool()> until;
};

class Task {
 public:
  struct promise_type {
    WaitState wait;
    co::coroutine_handle<promise_type> child;         // a task this one awaits
    co::coroutine_handle<promise_type> continuation;  // the task awaiting this one
    std::exception_ptr error;
    Task get_return_object() { return Task{co::coroutine_handle<promise_type>::from_promise(*this)}; }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a task starts it; the awaiting task resumes when it returns.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(Handle parent) noexcept {
    parent.promise().child = h_;
    h_.promise().continuation = parent;
    h_ = {};  // the parent's frame owns the child now
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Awaitables. The world reads the wait from the promise; no global state is involved.
namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept { h.promise().wait = std::move(state); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Wait this many seconds of scaled game time.
inline detail::WaitAwaiter WaitSeconds(float s) {
  return {{WaitState::Kind::Scaled, s, 0, {}}};
}
// Wait this many seconds of real time (ignores the time scale).
inline detail::WaitAwaiter WaitRealSeconds(float s) {
  return {{WaitState::Kind::Real, s, 0, {}}};
}
// Resume on the next frame.
inline detail::WaitAwaiter NextFrame() {
  return {{WaitState::Kind::Frame, 0.f, 0, {}}};
}
// Resume on the first frame (from the next one on) on which the condition holds.
// g++ 12 may destroy a lambda written inside a co_await expression twice: when the lambda captures
// an owning value (a shared_ptr), make the awaiter first (`auto wait = WaitUntil(...); co_await
// wait;`) or capture a plain pointer.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> cond) {
  return {{WaitState::Kind::Until, 0.f, 0, std::move(cond)}};
}
// Resume once the operation is done.
inline detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
  return WaitUntil([op = std::move(op)] { return !op || op->IsDone(); });
}

}  // namespace eng
