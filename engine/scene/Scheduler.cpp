#include "scene/Scheduler.h"

#include <utility>

#include "app/Log.h"
#include "scene/Behaviour.h"
#include "scene/SceneObject.h"

namespace eng {

void LogContainedFailure(Log& log, const char* what, std::string_view who) {
  std::string line = std::string(what) + " of " + std::string(who) + " failed";
  try {
    throw;
  } catch (const std::exception& e) {
    line += std::string(": ") + e.what();
  } catch (...) {
  }
  log.Error(line);
}

uint64_t Scheduler::Start(Behaviour* owner, Task::Handle h, const Time& now) {
  const uint64_t id = nextTaskId_++;
  tasks_.push_back({h, owner, id, false});
  if (Advance(h, now)) {
    // Finished at once. The entry may have moved if the task started others: find it by id.
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it)
      if (it->id == id) {
        it->kill = killPending_ = true;
        break;
      }
  }
  Reap();
  return id;
}

void Scheduler::Stop(uint64_t id) {
  for (auto& t : tasks_)
    if (t.id == id) t.kill = killPending_ = true;
  Reap();
}

void Scheduler::StopOwner(const Behaviour* owner) {
  for (auto& t : tasks_)
    if (t.owner == owner) t.kill = killPending_ = true;
  Reap();
}

void Scheduler::StopAll() {
  for (auto& t : tasks_) t.kill = true;
  killPending_ = true;
  Reap();
}

bool Scheduler::IsRunning(uint64_t id) const {
  for (const auto& t : tasks_)
    if (t.id == id) return t.handle && !t.kill && !t.handle.done();
  return false;
}

void Scheduler::DestroyTask(Task::Handle h) {
  if (!h) return;
  if (auto child = h.promise().child) DestroyTask(child);
  h.destroy();
}

// Destroys the frames of killed tasks, unless a task is running (it may be one of them) or this is
// already under way (a scope guard of a killed task may stop others: the loop picks them up).
void Scheduler::Reap() {
  if (resuming_ > 0 || reaping_ || !killPending_) return;
  reaping_ = true;
  killPending_ = false;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < tasks_.size(); ++i)
      if (tasks_[i].kill && tasks_[i].handle) {
        DestroyTask(std::exchange(tasks_[i].handle, {}));
        again = true;
      }
  }
  reaping_ = false;
  std::erase_if(tasks_, [](const TaskEntry& t) { return !t.handle; });
}

void Scheduler::LogTaskError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    log_.Error(std::string("A task failed: ") + e.what());
  } catch (...) {
    log_.Error("A task failed");
  }
}

namespace {
bool WaitOver(const WaitState& w, const Time& t) {
  switch (w.kind) {
    case WaitState::Kind::None:
      return true;
    case WaitState::Kind::Scaled:
      return t.time >= w.target;
    case WaitState::Kind::Real:
      return t.realTime >= w.target;
    case WaitState::Kind::Frame:
      return t.frameCount > w.frame;
    case WaitState::Kind::Until:
      return t.frameCount > w.frame && (!w.until || w.until());
  }
  return true;
}
}  // namespace

// Resumes the innermost awaited task whose wait is over. Returns true when h has finished.
bool Scheduler::Advance(Task::Handle h, const Time& now) {
  for (;;) {
    if (h.done()) return true;
    auto& pr = h.promise();
    if (pr.child) {
      if (!Advance(pr.child, now)) return false;
      std::exception_ptr err = pr.child.promise().error;
      pr.child.destroy();
      pr.child = {};
      if (err) {
        // The awaiting task ends with the error; the outermost one reports it.
        pr.error = err;
        if (!pr.continuation) LogTaskError(err);
        return true;
      }
    } else if (!WaitOver(pr.wait, now)) {
      return false;
    }
    pr.wait = {};
    ++resuming_;
    h.resume();
    --resuming_;
    if (h.done()) {
      if (pr.error && !pr.continuation) LogTaskError(pr.error);
      return true;
    }
    if (pr.child) continue;  // it awaits another task: start that one now
    // Arm the wait relative to now, each kind on its own clock.
    switch (pr.wait.kind) {
      case WaitState::Kind::Scaled:
        pr.wait.target += now.time;
        break;
      case WaitState::Kind::Real:
        pr.wait.target += now.realTime;
        break;
      default:
        break;
    }
    pr.wait.frame = now.frameCount;
    return false;
  }
}

void Scheduler::RunTasks(const Time& now) {
  const size_t n = tasks_.size();
  ++resuming_;  // the walk holds indices: nothing is reaped until it is over
  for (size_t i = 0; i < n; ++i) {
    TaskEntry& e = tasks_[i];
    if (e.kill || !e.handle) continue;
    // Most tasks sleep on scaled time: skip them without touching the coroutine machinery.
    const WaitState& w = e.handle.promise().wait;
    if (w.kind == WaitState::Kind::Scaled && !e.handle.promise().child && now.time < w.target) continue;
    if (Advance(e.handle, now)) tasks_[i].kill = killPending_ = true;
  }
  --resuming_;
  Reap();
}

void Scheduler::AddCall(Behaviour* owner, std::string name, float due, float interval,
                        std::function<void()> fn) {
  calls_.push_back({owner, std::move(name), due, interval, std::move(fn), false});
}

void Scheduler::CancelCalls(const Behaviour* owner, std::string_view name, bool all) {
  for (auto& c : calls_)
    if (c.owner == owner && (all || c.name == name)) c.cancelled = true;
}

bool Scheduler::IsCallPending(const Behaviour* owner, std::string_view name) const {
  for (auto& c : calls_)
    if (!c.cancelled && c.owner == owner && c.name == name) return true;
  return false;
}

void Scheduler::RunCalls(const Time& now, bool (*live)(const Behaviour&)) {
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || now.time < calls_[i].due) continue;
    Behaviour* owner = calls_[i].owner;
    if (!live(*owner)) {
      calls_[i].cancelled = true;
      continue;
    }
    auto fn = calls_[i].fn;  // the call may add calls (the vector may move)
    if (calls_[i].interval < 0.f)
      calls_[i].cancelled = true;
    else
      calls_[i].due += calls_[i].interval > 0.f ? calls_[i].interval : 0.f;
    if (calls_[i].interval >= 0.f && calls_[i].due < now.time) calls_[i].due = now.time;
    try {
      fn();
    } catch (...) {
      LogContainedFailure(log_, "A call", owner->Object().name);
    }
  }
  DropCancelledCalls();
}

void Scheduler::DropCancelledCalls() {
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace eng
