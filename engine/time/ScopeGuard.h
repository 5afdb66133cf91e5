#pragma once
// Runs an action when it leaves scope. Inside a task it runs however the task ends: it returns, it
// throws, or it is stopped or ends with its object (the world destroys its frame, and the guard with
// it, before the object goes). Dismiss() drops the action. The action must not throw.
#include <utility>

namespace eng {

template <class Fn>
class ScopeGuard {
 public:
  explicit ScopeGuard(Fn fn) : fn_(std::move(fn)) {}
  ~ScopeGuard() {
    if (armed_) fn_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  void Dismiss() { armed_ = false; }

 private:
  Fn fn_;
  bool armed_ = true;
};

}  // namespace eng
