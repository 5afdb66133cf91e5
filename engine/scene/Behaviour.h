#pragma once
// A behaviour: a component of a scene object with the engine's lifecycle. Everything attached to a
// scene object (colliders, cameras, UI parts, the game's own classes) is a behaviour.
//
// Order of calls: OnCreated (once, when its object is first active), OnEnabled (each time it becomes
// enabled on an active object), OnFirstRun (once, at step 3 of the first frame after that, before its
// first OnFrame), OnFrame (every frame, step 4), OnDisabled, OnDestroyed. App events: OnAppPause,
// OnAppFocus, OnAppQuit.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "time/Task.h"

namespace eng {

class SceneObject;
class World;

// A started task: whether it still runs, and a way to stop it. Stopping destroys the task's frame
// (its scope guards run) at once, or right after its current step when the task stops itself. A
// default or finished handle does nothing.
class TaskHandle {
 public:
  TaskHandle() = default;
  bool Running() const;
  void Stop();

 private:
  friend class World;
  TaskHandle(World* world, uint64_t id) : world_(world), id_(id) {}
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

class Behaviour {
 public:
  virtual ~Behaviour() { ReleaseInstances(); }
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  SceneObject& Object() const { return *object_; }
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  bool HasRun() const { return started_; }
  bool IsDestroyed() const { return destroyed_; }  // destroy requested (takes effect at frame end)
  // A small number for this behaviour's class (its most derived type), the same for every instance.
  uint32_t TypeId() const { return typeId_ != 0 ? typeId_ : LookUpTypeId(); }
  uint64_t Order() const { return order_; }

  // Starts a task owned by this behaviour; it runs at once until its first wait. A task cannot start
  // on an inactive object (one log line, a handle that does not run).
  TaskHandle StartTask(Task task);
  void StopAllTasks();
  // Delayed and repeating calls by name, in scaled time. They end with the object (destroyed or
  // deactivated). Scheduling a name twice keeps both.
  void CallLater(std::string name, float delay, std::function<void()> fn);
  void CallRepeating(std::string name, float delay, float interval, std::function<void()> fn);
  void CancelCall(std::string_view name);
  void CancelAllCalls();
  bool IsCallPending(std::string_view name) const;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstRun() {}
  // The base does nothing; a behaviour that keeps it leaves the world's per-frame walk after its
  // first call (overrides must not call it).
  virtual void OnFrame() { noFrameWork_ = true; }
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppFocus(bool /*focused*/) {}
  virtual void OnAppQuit() {}
  // Called while the pointer enters or leaves this object's collider (set by the physics service).
  // A class that overrides either is a pointer listener while live (World::PointerListeners).
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}

 protected:
  // A behaviour with nothing to do on its frames for now leaves the per-frame walk; ResumeFrames
  // brings it back, this frame still if the walk has not passed it (the walk keeps creation order).
  void PauseFrames() { noFrameWork_ = true; }
  void ResumeFrames();

  // Singletons. ClaimInstance points a static slot of the behaviour's class (its `instance`) at
  // this behaviour; the slot is cleared when this behaviour is destroyed, unless another one has
  // claimed it since. ClaimSoleInstance is for a singleton that outlives scene loads: the first one
  // claims the slot and keeps its object alive; a later one destroys its own object and returns false.
  template <class T>
  void ClaimInstance(T*& slot) {
    T* self = static_cast<T*>(this);
    slot = self;
    releases_.push_back([&slot, self] {
      if (slot == self) slot = nullptr;
    });
  }
  template <class T>
  bool ClaimSoleInstance(T*& slot) {
    if (slot && slot != static_cast<T*>(this)) {
      DestroyOwnObject();
      return false;
    }
    ClaimInstance(slot);
    KeepOwnObjectAlive();
    return true;
  }

 private:
  uint32_t LookUpTypeId() const;
  void DestroyOwnObject();
  void KeepOwnObjectAlive();
  void ReleaseInstances();
  std::vector<std::function<void()>> releases_;  // clear the slots this behaviour claimed

  friend class World;
  friend class SceneObject;
  friend class AppEvents;
  SceneObject* object_ = nullptr;
  uint64_t order_ = 0;
  bool enabled_ = true;
  bool created_ = false;  // OnCreated called
  bool live_ = false;     // OnEnabled called and OnDisabled not since
  bool started_ = false;  // OnFirstRun called
  bool queuedStart_ = false;
  bool destroyed_ = false;
  bool noFrameWork_ = false;     // OnFrame is the base's: skip it from now on
  bool hearsPointer_ = false;    // its class overrides OnPointerEnter or OnPointerExit
  bool inFrameList_ = false;     // in the world's per-frame walk (or waiting to leave it)
  mutable uint32_t typeId_ = 0;  // 0: not looked up yet
};

// Whether T (or a class between it and Behaviour) overrides OnPointerEnter or OnPointerExit: a
// member pointer to an inherited function has the declaring class's type.
template <class T>
constexpr bool HearsPointer() {
  if constexpr (requires {
                  &T::OnPointerEnter;
                  &T::OnPointerExit;
                })
    return !std::is_same_v<decltype(&T::OnPointerEnter), void (Behaviour::*)()> ||
           !std::is_same_v<decltype(&T::OnPointerExit), void (Behaviour::*)()>;
  else
    return true;  // not reachable from outside: declared again, so overridden
}

// The type id of a class, as TypeId() gives it for its instances.
uint32_t TypeIdOf(const std::type_info& type);

// `b` as a T, or null: dynamic_cast's answer, asked once per class pair and then kept, so the
// lookups of components by type on every frame cost a table read.
template <class T>
T* BehaviourAs(Behaviour* b) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Behaviour>) {
    return b;
  } else if constexpr (requires { static_cast<T*>(b); }) {
    static std::vector<int8_t> isA;  // by type id: 0 unknown, 1 yes, -1 no
    const uint32_t id = b->TypeId();
    if (id >= isA.size()) isA.resize(id + 1, 0);
    if (isA[id] == 0) isA[id] = dynamic_cast<T*>(b) ? 1 : -1;
    return isA[id] > 0 ? static_cast<T*>(b) : nullptr;
  } else {
    return dynamic_cast<T*>(b);  // a cross-cast to an interface beside Behaviour
  }
}

}  // namespace eng
