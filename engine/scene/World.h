#pragma once
// The world: every scene object, the frame loop and the services behaviours reach. A frame runs
// the phases of FramePhase in their order; services register systems in a phase, never relying on
// the order in which they or any object were made. One frame:
//  1. input queued by the backend or a script is applied, then frame pumps run (finished background
//     work: they see this frame's input), then lifecycle events
//  2. time advances (real dt, then scaled dt)
//  3. first-run calls of behaviours created or enabled since the last frame
//  4. pointer-over, then UI routing, then per-frame calls of every enabled behaviour on an active
//     object, in creation order
//  5. tasks resume, then delayed and repeating calls fall due, then late systems (tweens) step
//  6. destroys requested during the frame take effect
//  7. a requested scene switch happens, then end-of-frame systems (rendering, snapshots) run
// Lists are never changed while walked: additions wait for the next walk, removals are deferred.
// An exception thrown by a behaviour's callback, a task, a call or a system is logged with what
// threw it and goes no further: the frame goes on.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/DateTime.h"
#include "app/Log.h"
#include "app/Random.h"
#include "input/Input.h"
#include "scene/AppEvents.h"
#include "scene/SceneCatalogue.h"
#include "scene/SceneObject.h"
#include "scene/Scheduler.h"
#include "scene/Template.h"
#include "time/Task.h"
#include "time/Time.h"

namespace eng {

class Store;

struct Screen {
  int width = 540;
  int height = 960;
};

// The phases of a frame, in the order they run. Systems added to a phase run after its own work.
enum class FramePhase {
  Input,        // queued input applied
  Pumps,        // finished background work: web replies, ad events
  Lifecycle,    // pause, focus and quit events
  Time,         // real dt, then scaled dt
  FirstRuns,    // OnFirstRun of behaviours created or enabled since the last frame
  PointerOver,  // pointer enter/exit, before any behaviour's OnFrame
  UiRouting,    // presses and clicks on the UI, after pointer-over
  Behaviours,   // OnFrame in creation order
  Tasks,        // tasks whose wait is over resume
  Calls,        // delayed and repeating calls that fall due
  Late,         // tweens, clean-up after the frame's work
  Destroys,     // destroys requested during the frame
  SceneSwitch,  // a requested scene switch
  EndOfFrame,   // rendering and snapshots, outside the frame
};
inline constexpr int kFramePhaseCount = static_cast<int>(FramePhase::EndOfFrame) + 1;

class World {
 public:
  struct Services {
    uint64_t seed = 1;
    std::shared_ptr<Clock> clock;  // default: the system clock
    std::shared_ptr<Store> store;  // default: none (HasStore() false)
    Screen screen;
  };
  explicit World(Services services);
  World() : World(Services{}) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  SceneObject& Create(std::string name, SceneObject* parent = nullptr);
  SceneObject& Instantiate(const TemplateRef& tpl, glm::vec3 position, glm::quat rotation,
                           SceneObject* parent = nullptr);
  SceneObject& Instantiate(const TemplateRef& tpl, SceneObject* parent = nullptr);
  void Destroy(SceneObject* obj);
  void Destroy(SceneObject* obj, float delaySeconds);
  void KeepAlive(SceneObject* obj);                // a root object that survives scene loads
  SceneObject* Find(std::string_view name) const;  // first active object of that name
  SceneObject* FindAnyState(std::string_view name) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;  // active, creation order
  SceneObject* FindWithTag(std::string_view tag) const;
  // FindAllWithTag without making the list: fn(SceneObject&) for each of them, in the same order.
  // fn must not tag, retag or make tagged objects (the list is walked in place).
  template <class Fn>
  void ForEachWithTag(std::string_view tag, Fn&& fn) const;
  template <class T>
  T* FindBehaviour() const;  // first on an active object, in creation order
  template <class T>
  std::vector<T*> FindBehaviours() const;
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  size_t ObjectCount() const { return objects_.size(); }
  bool IsAlive(uint64_t id) const;
  // Changes whenever an object becomes active or inactive in the hierarchy, or is destroyed: what
  // is derived from objects' activity and lives (such as which screens are open) can be kept until then.
  uint64_t ActivityVersion() const { return activityVersion_; }
  // Changes with ActivityVersion and whenever an object is made or reparented, or a behaviour is
  // added, enabled or disabled, or starts or stops being live: what is derived from the hierarchy's
  // shape and the behaviours in it (such as a canvas's graphics in draw order) can be kept until then.
  uint64_t HierarchyVersion() const { return hierarchyVersion_ + activityVersion_; }
  // Enabled, not destroyed behaviours whose class overrides OnPointerEnter or OnPointerExit (on an
  // inactive object too: an exit still reaches it).
  size_t PointerListeners() const { return pointerListeners_; }
  // Changes whenever an object's tag changes (a tagged object made or retagged).
  uint64_t TagVersion() const { return tagVersion_; }
  SceneObject* ById(uint64_t id) const;

  // Frame.
  void Step(float realDt);
  bool InFrame() const { return inFrame_; }

  // App lifecycle, delivered at step 1 of the next frame (or at once with Deliver*Now).
  void PostPause(bool paused);
  void PostFocus(bool focused);
  void PostQuit();  // the app-quit event: every behaviour's OnAppQuit, then the world stops
  void DeliverQuitNow();
  void RequestQuit() { appEvents_.RequestQuit(); }  // the game asks the app to quit
  bool QuitRequested() const { return appEvents_.QuitRequested(); }
  bool QuitDelivered() const { return appEvents_.QuitDelivered(); }

  // Scenes by build index and name.
  void RegisterScene(int index, std::string name, std::function<void(SceneBuilder&)> build);
  bool LoadScene(int index);  // switches at step 7 of this frame (or at once outside a frame)
  bool LoadScene(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  int ActiveSceneIndex() const { return activeSceneIndex_; }
  int SceneIndexOf(std::string_view name) const;
  int SceneCount() const { return scenes_.Count(); }

  // Services.
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  void SetTimeScale(float s) { time_.timeScale = s < 0.f ? 0.f : s; }
  Input& GetInput() { return input_; }
  Random& GetRandom() { return random_; }
  Log& GetLog() { return log_; }
  const Clock& GetClock() const { return *clock_; }
  DateTime Now() const { return clock_->Now(); }
  bool HasStore() const { return static_cast<bool>(store_); }
  Store& GetStore();
  Screen& GetScreen() { return screen_; }

  // Other services (physics, audio, ads, web, tweens...) register themselves by type.
  // Each service type has its own slot, so reaching one on every frame costs an index, not a hash.
  template <class T>
  void SetService(std::shared_ptr<T> s) {
    const size_t slot = ServiceSlot<T>();
    if (slot >= services_.size()) services_.resize(slot + 1);
    services_[slot] = {s.get(), std::move(s)};
  }
  template <class T>
  T* GetService() const {
    const size_t slot = ServiceSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot].first) : nullptr;
  }
  // Runs fn in every frame at the given phase, after the phase's own work and the systems added to
  // it before. The phase fixes the place in the frame; the order of installation does not.
  void AddSystem(FramePhase phase, std::function<void()> fn);
  void AddFramePump(std::function<void()> fn) { AddSystem(FramePhase::Pumps, std::move(fn)); }
  // Late systems get the frame's scaled dt.
  void AddLateSystem(std::function<void(float dt)> fn);
  void AddEndOfFrame(std::function<void()> fn) { AddSystem(FramePhase::EndOfFrame, std::move(fn)); }

  // Internal: used by behaviours and task handles.
  TaskHandle StartTask(Behaviour* owner, Task task);
  void StopTasks(Behaviour* owner);
  void StopTask(uint64_t id);
  bool IsTaskRunning(uint64_t id) const;
  void AddCall(Behaviour* owner, std::string name, float delay, float interval, std::function<void()> fn);
  void CancelCalls(Behaviour* owner, std::string_view name, bool all);
  bool IsCallPending(const Behaviour* owner, std::string_view name) const;
  size_t TaskCount() const { return scheduler_.TaskCount(); }
  // Internal: used by scene objects.
  void OnBehaviourAttached(Behaviour& b);
  void OnActiveChanged(SceneObject& obj);
  void OnEnabledChanged(Behaviour& b);
  void OnFramesResumed(Behaviour& b);
  void OnTagChanged(SceneObject& obj, const std::string& oldTag);

 private:
  struct TimedDestroy {
    uint64_t id;
    float due;
  };

  bool IsLive(const SceneObject& o) const;
  void Wake(SceneObject& obj);   // OnCreated/OnEnabled for a subtree now active
  void Sleep(SceneObject& obj);  // OnDisabled and task ends for a subtree now inactive
  void WakeBehaviour(Behaviour& b);
  void SleepBehaviour(Behaviour& b);
  void RunPhase(FramePhase phase);
  void RunFirstRuns();
  void RunBehaviours();
  void LogFailure(const char* what, std::string_view who);
  // Runs one callback of game code; an exception is logged with `what` and goes no further.
  template <class Fn>
  void Contain(const char* what, std::string_view who, Fn&& fn);
  void ApplyDestroys();
  void ApplySceneSwitch();
  void SwitchTo(SceneCatalogue::Load& load);
  void UnloadCurrentScene();
  void CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out);

  Time time_;
  Input input_;
  Random random_;
  Log log_;
  Scheduler scheduler_{log_};  // tasks and calls
  Screen screen_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<Store> store_;
  static size_t NextServiceSlot();
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  std::vector<std::pair<void*, std::shared_ptr<void>>> services_;  // by slot: the service, its owner
  std::vector<std::function<void()>> systems_[kFramePhaseCount];
  float stepDt_ = 0.f;  // the real dt of the frame being stepped

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Objects by tag, in creation order (ids rise with it), live or destroyed until freed.
  std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> byTag_;
  std::unordered_map<uint64_t, SceneObject*> byId_;
  // By id (ids rise from 1 and never repeat): made and not yet freed. IsAlive is asked many times a
  // frame; a bit per object ever made is cheaper than the map.
  std::vector<bool> aliveIds_;
  uint64_t activityVersion_ = 0;
  uint64_t hierarchyVersion_ = 0;  // the changes HierarchyVersion adds to ActivityVersion's
  size_t pointerListeners_ = 0;
  uint64_t tagVersion_ = 0;
  std::vector<Behaviour*> behaviours_;  // creation order
  // The per-frame walk: the started, live behaviours whose OnFrame may do work (not known to be the
  // base's), in creation order. A behaviour joins when it starts or is enabled again; one that leaves
  // stays until the next compaction, its flags skipping it.
  std::vector<Behaviour*> frameList_;
  size_t framePos_ = 0;     // the walk's place while it runs
  bool frameWalk_ = false;  // the walk runs
  void JoinFrameList(Behaviour& b);
  void CompactFrameList();
  std::vector<Behaviour*> startQueue_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  bool behavioursDirty_ = false;
  uint64_t nextId_ = 1;
  uint64_t nextOrder_ = 1;
  int batchDepth_ = 0;        // > 0 while a template or a scene stage builds
  int buildingSceneId_ = -1;  // objects made now belong to this scene
  int activeSceneId_ = 0;
  int nextSceneId_ = 1;
  std::string activeSceneName_;
  int activeSceneIndex_ = -1;
  SceneCatalogue scenes_;  // the scenes and the load pending
  AppEvents appEvents_;    // posted pause, focus and quit
  bool inFrame_ = false;

  friend class SceneObject;
};

template <class Fn>
void World::ForEachWithTag(std::string_view tag, Fn&& fn) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return;
  for (SceneObject* o : it->second)
    if (o->activeInHierarchy_ && IsLive(*o)) fn(*o);
}

template <class T>
T* World::FindBehaviour() const {
  for (auto* b : behaviours_)
    if (!b->destroyed_ && b->object_->ActiveInHierarchy() && IsLive(*b->object_))
      if (auto* t = BehaviourAs<T>(b)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindBehaviours() const {
  std::vector<T*> out;
  for (auto* b : behaviours_)
    if (!b->destroyed_ && b->object_->ActiveInHierarchy() && IsLive(*b->object_))
      if (auto* t = BehaviourAs<T>(b)) out.push_back(t);
  return out;
}

}  // namespace eng
