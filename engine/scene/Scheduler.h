#pragma once
// The scheduler: tasks (coroutines) and delayed or repeating calls, each owned by a behaviour.
// Tasks resume when their wait is over (scaled time, real time, a frame, a condition); calls fall
// due in scaled time. The world decides who may own them and when they run; the scheduler keeps
// them, and ends an owner's with StopOwner and CancelCalls when the owner sleeps or goes.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "time/Task.h"
#include "time/Time.h"

namespace eng {

class Behaviour;
class Log;

// Inside a catch block: one error line naming what failed, whose it was and the exception's text.
void LogContainedFailure(Log& log, const char* what, std::string_view who);

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Tasks. Start runs the task at once until its first wait and returns its id.
  uint64_t Start(Behaviour* owner, Task::Handle h, const Time& now);
  void Stop(uint64_t id);
  void StopOwner(const Behaviour* owner);
  void StopAll();  // every task's frame is destroyed (its scope guards run)
  bool IsRunning(uint64_t id) const;
  size_t TaskCount() const { return tasks_.size(); }
  // Resumes every task whose wait is over.
  void RunTasks(const Time& now);
  // Destroys the frame of a task that never started.
  static void DestroyTask(Task::Handle h);

  // Calls. interval < 0: once.
  void AddCall(Behaviour* owner, std::string name, float due, float interval, std::function<void()> fn);
  void CancelCalls(const Behaviour* owner, std::string_view name, bool all);
  bool IsCallPending(const Behaviour* owner, std::string_view name) const;
  // Runs the calls that fall due; a call whose owner can no longer run it (live(owner) false) is
  // dropped. A throw is logged and goes no further.
  void RunCalls(const Time& now, bool (*live)(const Behaviour&));
  void DropCancelledCalls();
  void ClearCalls() { calls_.clear(); }

 private:
  struct TaskEntry {
    Task::Handle handle;
    const Behaviour* owner;
    uint64_t id;
    bool kill = false;
  };
  struct Call {
    Behaviour* owner;
    std::string name;
    float due;
    float interval;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  bool Advance(Task::Handle h, const Time& now);
  void Reap();
  void LogTaskError(const std::exception_ptr& error);

  Log& log_;
  std::vector<TaskEntry> tasks_;
  uint64_t nextTaskId_ = 1;
  int resuming_ = 0;          // > 0 while a task runs: killed tasks wait until it is back
  bool reaping_ = false;      // killed tasks are being destroyed (their guards may stop others)
  bool killPending_ = false;  // some task is marked killed and not destroyed yet
  std::vector<Call> calls_;
};

}  // namespace eng
