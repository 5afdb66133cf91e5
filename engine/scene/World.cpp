/*
 * Keeps scene objects and drives their behaviours from creation to destruction. New objects are
 * recorded at once, but their behaviours wake only when no batch is open and their scene is live.
 * Step then runs the frame phases in order: a woken behaviour gets its first run, joins the
 * ordered frame list and from there its per-frame call. Destruction is split in two: Destroy marks
 * and queues, ApplyDestroys calls the behaviours and frees the objects. A scene is built under its
 * own scene id while the old one still runs, and SwitchTo then unloads the old one and wakes the
 * new.
 */
#include "scene/World.h"

#include <algorithm>
#include <cassert>

#include "store/Store.h"

namespace eng {

World::World(Services s)
    : random_(s.seed), screen_(s.screen), clock_(std::move(s.clock)), store_(std::move(s.store)) {
  // Without a clock from the caller the system clock is used, so clock_ is not null after
  // construction.
  if (!clock_) clock_ = std::make_shared<SystemClock>();
}

World::~World() {
  // Tasks first, while every behaviour still exists: their frames (and scope guards) may use them.
  scheduler_.StopAll();
  scheduler_.ClearCalls();
  // Tearing the world down destroys every object: behaviours get their disabled and destroyed
  // calls (singletons clear themselves there) while every other object still exists.
  const size_t n = behaviours_.size();
  // The count is taken once and the walk goes by index, since a callback may attach behaviours and
  // grow the vector. The first loop disables everyone before the second destroys anyone.
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; !b->destroyed_ && b->live_) {
      b->live_ = false;
      Contain("OnDisabled", b->object_->name, [b] { b->OnDisabled(); });
    }
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; !b->destroyed_ && b->created_) {
      // Set before the callback, so that OnDestroyed already sees itself as destroyed and
      // StartTask and AddCall turn it down as an owner.
      b->destroyed_ = true;
      b->object_->getKey_ = 0;
      Contain("OnDestroyed", b->object_->name, [b] { b->OnDestroyed(); });
      b->ReleaseInstances();
    }
  // The callbacks above may have started tasks or added calls on behaviours not yet destroyed.
  // These must end before the objects they use are freed.
  scheduler_.StopAll();
  scheduler_.ClearCalls();
  objects_.clear();
}

// Runs one callback and turns a throw into a log line, so one failing behaviour or system does not
// stop the loop that called it.
template <class Fn>
void World::Contain(const char* what, std::string_view who, Fn&& fn) {
  try {
    fn();
  } catch (...) {
    LogFailure(what, who);
  }
}

// Call it only from inside a catch block: LogContainedFailure rethrows the current exception to
// read its text, and with none in flight the bare throw would end the program.
void World::LogFailure(const char* what, std::string_view who) {
  LogContainedFailure(log_, what, who);
}

Store& World::GetStore() {
  assert(store_ && "no store was given to this world");
  return *store_;
}

size_t World::NextServiceSlot() {
  // The counter is static, so slot numbers run 0, 1, 2 and on across all worlds of the process,
  // not per world.
  static size_t next = 0;
  return next++;
}

// Scene id -1 marks objects kept alive across scenes. Objects being built for a coming scene carry
// that scene's id, so they are not live until SwitchTo makes it the active one.
bool World::IsLive(const SceneObject& o) const {
  return o.sceneId_ == -1 || o.sceneId_ == activeSceneId_;
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& World::Create(std::string name, SceneObject* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, nextId_++, std::move(name)));
  SceneObject& ref = *obj;
  // While a scene's build stage runs, new objects belong to the scene being built; otherwise they
  // belong to the active one.
  ref.sceneId_ = buildingSceneId_ >= 0 ? buildingSceneId_ : activeSceneId_;
  objects_.push_back(std::move(obj));
  byId_[ref.id_] = &ref;
  ++hierarchyVersion_;
  // Grows by half as much again to avoid a resize per object: id 100 gives 100 + 1 + 50 = 151
  // entries, so ids up to 150 fit without another resize.
  if (ref.id_ >= aliveIds_.size()) aliveIds_.resize(ref.id_ + 1 + ref.id_ / 2, false);
  aliveIds_[ref.id_] = true;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
    // A child takes its parent's scene, even over the scene being built: a child made under a
    // kept-alive parent is kept alive too.
    ref.sceneId_ = parent->sceneId_;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return ref;
}

SceneObject& World::Instantiate(const TemplateRef& tpl, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent) {
  assert(tpl && "instantiating an empty template");
  // While batchDepth_ is above zero, attaching a behaviour does not wake it. Templates
  // instantiated inside build therefore wait as well, and the outermost call wakes the whole tree.
  ++batchDepth_;
  SceneObject& root = Create(tpl ? tpl->name : std::string("(none)"));
  root.SetLocalPosition(position);
  root.SetLocalRotation(rotation);
  if (tpl && tpl->build) tpl->build(root);
  if (parent) root.SetParent(parent, true);
  --batchDepth_;
  // A root made during a scene build is not live yet; SwitchTo wakes it later.
  if (batchDepth_ == 0 && IsLive(root)) Wake(root);
  return root;
}

SceneObject& World::Instantiate(const TemplateRef& tpl, SceneObject* parent) {
  // The batch is opened around the inner call so that it does not wake the tree before the parent
  // is set. The inner call gets a null parent because this overload passes false to SetParent
  // where the other passes true.
  ++batchDepth_;
  SceneObject& root = Instantiate(tpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0), nullptr);
  if (parent) root.SetParent(parent, false);
  --batchDepth_;
  if (batchDepth_ == 0 && IsLive(root)) Wake(root);
  return root;
}

void World::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  ++activityVersion_;
  std::vector<SceneObject*> sub;
  CollectSubtree(obj, sub);
  // The whole subtree is marked now, so a later Destroy of a child returns early. Only the top
  // object is queued; its callbacks and the freeing wait for ApplyDestroys.
  for (auto* o : sub) o->destroyed_ = true;
  destroyQueue_.push_back(obj);
}

void World::Destroy(SceneObject* obj, float delay) {
  if (!obj) return;
  if (delay <= 0.f) return Destroy(obj);
  // Stores the id, not the pointer, as the object may be gone by then. Due in scaled time: at time
  // 10 a delay of 2 gives 12, and a time scale of 0 holds it back.
  timedDestroys_.push_back({obj->id_, time_.time + delay});
}

void World::KeepAlive(SceneObject* obj) {
  if (!obj) return;
  if (obj->parent_) {
    log_.Warning("KeepAlive works on root objects only: " + obj->name);
    return;
  }
  std::vector<SceneObject*> sub;
  CollectSubtree(obj, sub);
  // Read before the scene ids change, because afterwards the object always counts as live. An
  // object from a scene still being built was not live, so it needs waking here unless a batch is
  // open.
  const bool wasLive = IsLive(*obj);
  for (auto* o : sub) o->sceneId_ = -1;
  if (!wasLive && batchDepth_ == 0) Wake(*obj);
}

SceneObject* World::Find(std::string_view name) const {
  // Objects are appended as they are created, so among equal names the oldest match wins. The cost
  // grows with the number of objects.
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && IsLive(*o) && o->name == name) return o.get();
  return nullptr;
}

SceneObject* World::FindAnyState(std::string_view name) const {
  for (auto& o : objects_)
    if (IsLive(*o) && o->name == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  // Each tag list is kept sorted by id, so the results come in creation order.
  for (auto* o : it->second)
    if (o->activeInHierarchy_ && IsLive(*o)) out.push_back(o);
  return out;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  for (auto* o : it->second)
    if (o->activeInHierarchy_ && IsLive(*o)) return o;
  return nullptr;
}

// Expects obj.tag to hold the new tag already; the old one is passed in to find the list the
// object must leave.
void World::OnTagChanged(SceneObject& obj, const std::string& oldTag) {
  ++tagVersion_;
  auto byId = [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; };
  if (auto it = byTag_.find(oldTag); it != byTag_.end()) {
    std::erase(it->second, &obj);
    if (it->second.empty()) byTag_.erase(it);
  }
  const std::string& now = obj.tag.str();
  if (now.empty()) return;
  auto& list = byTag_[now];
  // Sorted insertion by id keeps creation order even when tags are set late: object 5 joining a
  // list of 3 and 9 lands between them.
  list.insert(std::upper_bound(list.begin(), list.end(), &obj, byId), &obj);
}

// Stays true after Destroy has marked the object, until ApplyDestroys clears the entry.
bool World::IsAlive(uint64_t id) const {
  return id < aliveIds_.size() && aliveIds_[id];
}

SceneObject* World::ById(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void World::CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out) {
  out.push_back(obj);
  // Breadth first, parents before children. The loop starts at the object just pushed, so earlier
  // entries of out are not expanded, and its bound grows as children are appended.
  for (size_t i = out.size() - 1; i < out.size(); ++i)
    for (auto* c : out[i]->children_) out.push_back(c);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void World::OnBehaviourAttached(Behaviour& b) {
  // The number fixes the behaviour's place in the frame list for good, however often it leaves and
  // joins again.
  b.order_ = nextOrder_++;
  behaviours_.push_back(&b);
  ++hierarchyVersion_;
  // pointerListeners_ counts enabled behaviours that hear the pointer. OnEnabledChanged and
  // ApplyDestroys adjust the same count, so a change to the condition must be made in all three.
  if (b.hearsPointer_ && b.enabled_) ++pointerListeners_;
  if (batchDepth_ == 0 && IsLive(*b.object_) && b.object_->activeInHierarchy_) WakeBehaviour(b);
}

void World::WakeBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  // OnCreated runs once, and before the enabled test, so a disabled behaviour on a woken object
  // gets it too. The conditions below are read afterwards because OnCreated may change them.
  if (!b.created_) {
    b.created_ = true;
    Contain("OnCreated", b.object_->name, [&b] { b.OnCreated(); });
  }
  if (b.enabled_ && !b.live_ && b.object_->activeInHierarchy_ && !b.destroyed_) {
    b.live_ = true;
    ++hierarchyVersion_;
    // One that had its first run before may have been dropped from the frame list while asleep. A
    // new one joins in RunFirstRuns instead.
    if (b.started_) JoinFrameList(b);
    Contain("OnEnabled", b.object_->name, [&b] { b.OnEnabled(); });
    // queuedStart_ keeps a behaviour that is disabled and enabled again before its first run from
    // being queued twice.
    if (!b.started_ && !b.queuedStart_) {
      b.queuedStart_ = true;
      startQueue_.push_back(&b);
    }
  }
}

// Leaves tasks and calls alone, so disabling a behaviour does not end them; Sleep and
// ApplyDestroys do that themselves. The frame list entry also stays until the next compaction.
void World::SleepBehaviour(Behaviour& b) {
  if (b.live_) {
    b.live_ = false;
    ++hierarchyVersion_;
    Contain("OnDisabled", b.object_->name, [&b] { b.OnDisabled(); });
  }
}

void World::Wake(SceneObject& obj) {
  std::vector<SceneObject*> sub;
  CollectSubtree(&obj, sub);
  for (auto* o : sub) {
    if (!o->activeInHierarchy_) continue;
    // Callbacks may add behaviours or deactivate the object, so the size and the active flag are
    // read again at each step.
    for (size_t i = 0; i < o->behaviours_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      WakeBehaviour(*o->behaviours_[i]);
    }
  }
}

void World::Sleep(SceneObject& obj) {
  std::vector<SceneObject*> sub;
  CollectSubtree(&obj, sub);
  for (auto* o : sub) {
    // Expects the active flags to be updated already. An object that a callback has made active
    // again is left running.
    if (o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->behaviours_.size(); ++i) {
      Behaviour& b = *o->behaviours_[i];
      SleepBehaviour(b);
      StopTasks(&b);
      CancelCalls(&b, {}, true);
    }
  }
}

void World::OnActiveChanged(SceneObject& obj) {
  if (batchDepth_ > 0 || !IsLive(obj)) return;
  if (obj.activeInHierarchy_)
    Wake(obj);
  else
    Sleep(obj);
}

void World::OnEnabledChanged(Behaviour& b) {
  ++hierarchyVersion_;
  // Counted before the early return, so the total stays right for changes made in a batch or on an
  // inactive object. A destroyed behaviour is skipped because ApplyDestroys has already taken it
  // off the count.
  if (b.hearsPointer_ && !b.destroyed_) b.enabled_ ? ++pointerListeners_ : --pointerListeners_;
  if (batchDepth_ > 0 || !IsLive(*b.object_) || !b.object_->activeInHierarchy_) return;
  if (b.enabled_)
    WakeBehaviour(b);
  else
    SleepBehaviour(b);
}

void World::OnFramesResumed(Behaviour& b) {
  if (b.started_ && b.live_) JoinFrameList(b);
}

// ---------------------------------------------------------------------------------------------
// Frame

void World::AddSystem(FramePhase phase, std::function<void()> fn) {
  systems_[static_cast<int>(phase)].push_back(std::move(fn));
}

void World::AddLateSystem(std::function<void(float dt)> fn) {
  // The delta is read when the system runs, so it is that frame's scaled one.
  AddSystem(FramePhase::Late, [this, fn = std::move(fn)] { fn(time_.deltaTime); });
}

void World::Step(float realDt) {
  // A negative step counts as 0, so time does not run backwards.
  stepDt_ = realDt < 0.f ? 0.f : realDt;
  inFrame_ = true;
  for (int p = 0; p < kFramePhaseCount; ++p) RunPhase(static_cast<FramePhase>(p));
}

namespace {
// Indexed by the phase's number, so the order must match FramePhase.
const char* const kPhaseNames[kFramePhaseCount] = {
    "input",      "pumps", "lifecycle", "time", "first runs", "pointer-over", "UI routing",
    "behaviours", "tasks", "calls",     "late", "destroys",   "scene switch", "end of frame"};
}  // namespace

void World::RunPhase(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      input_.BeginFrame();
      break;
    case FramePhase::Pumps:
      break;
    case FramePhase::Lifecycle:
      appEvents_.DeliverPosted(behaviours_, log_);
      break;
    case FramePhase::Time:
      ++time_.frameCount;
      // Only deltaTime and time follow the scale: a step of 0.02 at scale 0.5 moves time by 0.01
      // and realTime by 0.02.
      time_.unscaledDeltaTime = stepDt_;
      time_.deltaTime = stepDt_ * time_.timeScale;
      time_.time += time_.deltaTime;
      time_.realTime += stepDt_;
      break;
    case FramePhase::FirstRuns:
      RunFirstRuns();
      break;
    case FramePhase::PointerOver:
    case FramePhase::UiRouting:
      break;
    case FramePhase::Behaviours:
      RunBehaviours();
      break;
    case FramePhase::Tasks:
      scheduler_.RunTasks(time_);
      break;
    case FramePhase::Calls:
      // Looks at the object, not at the behaviour's enabled flag: a disabled behaviour on an
      // active object still gets its calls.
      scheduler_.RunCalls(time_,
                          [](const Behaviour& b) { return !b.destroyed_ && b.object_->activeInHierarchy_; });
      break;
    case FramePhase::Late:
      break;
    case FramePhase::Destroys:
      if (!timedDestroys_.empty()) {
        // The list is taken out whole and entries not yet due are put back. Doing this before
        // ApplyDestroys lets a due object go in this same frame.
        auto timed = std::exchange(timedDestroys_, {});
        for (auto& t : timed) {
          if (time_.time >= t.due) {
            if (auto* o = ById(t.id)) Destroy(o);
          } else {
            timedDestroys_.push_back(t);
          }
        }
      }
      ApplyDestroys();
      break;
    case FramePhase::SceneSwitch:
      ApplySceneSwitch();
      break;
    case FramePhase::EndOfFrame:
      // Cleared before the systems of this phase run, so a LoadScene from one of them switches
      // scenes at once instead of waiting for the next frame.
      inFrame_ = false;
      break;
  }
  auto& systems = systems_[static_cast<int>(phase)];
  for (size_t i = 0; i < systems.size(); ++i)
    Contain("A system", kPhaseNames[static_cast<int>(phase)], systems[i]);
}

void World::RunFirstRuns() {
  // Behaviours woken by an OnFirstRun go into the fresh queue and get their own first run next
  // frame.
  auto queue = std::exchange(startQueue_, {});
  for (auto* b : queue) {
    if (b->destroyed_) continue;
    // Cleared even if the behaviour is asleep now, so that its next wake can queue it again.
    b->queuedStart_ = false;
    if (b->started_ || !b->live_) continue;
    b->started_ = true;
    JoinFrameList(*b);
    Contain("OnFirstRun", b->object_->name, [b] { b->OnFirstRun(); });
  }
}

void World::JoinFrameList(Behaviour& b) {
  if (b.inFrameList_ || b.noFrameWork_ || b.destroyed_) return;
  b.inFrameList_ = true;
  auto at = std::upper_bound(frameList_.begin(), frameList_.end(), b.order_,
                             [](uint64_t order, const Behaviour* x) { return order < x->order_; });
  // Taken before the insert, which invalidates the iterator. If the walk is at 4 and the newcomer
  // lands at 2, framePos_ becomes 5 and still names the running behaviour, which would otherwise
  // run twice.
  const size_t pos = static_cast<size_t>(at - frameList_.begin());
  frameList_.insert(at, &b);
  // Joining behind the walk's place: this frame's call has passed (as it would in creation order);
  // ahead of it, the walk reaches it this frame.
  if (frameWalk_ && pos <= framePos_) ++framePos_;
}

void World::CompactFrameList() {
  std::erase_if(frameList_, [](Behaviour* b) {
    if (b->started_ && b->live_ && !b->destroyed_ && !b->noFrameWork_) return false;
    // Without this JoinFrameList would take the behaviour for a member still and refuse to add it
    // again.
    b->inFrameList_ = false;
    return true;
  });
}

void World::RunBehaviours() {
  // One try block for the whole walk (the hot path): a throw is logged and the walk goes on after
  // the behaviour that threw. The list may grow during the walk (behaviours enabled again):
  // JoinFrameList keeps the walk's place.
  frameWalk_ = true;
  // Set when the walk meets an entry that no longer belongs. Removal waits until the walk is over,
  // as it would shift the indices, and is skipped when nobody leaves.
  bool leaving = false;
  for (framePos_ = 0; framePos_ < frameList_.size();) {
    try {
      for (; framePos_ < frameList_.size(); ++framePos_) {
        Behaviour* b = frameList_[framePos_];
        if (b->started_ && b->live_ && !b->destroyed_ && !b->noFrameWork_) {
          b->OnFrame();
          leaving |= b->noFrameWork_;
        } else {
          leaving = true;
        }
      }
    } catch (...) {
      // framePos_ still names the behaviour that threw, even if the list grew during its OnFrame.
      // Stepping past it keeps the outer loop from calling it again.
      LogFailure("OnFrame", frameList_[framePos_]->object_->name);
      ++framePos_;
    }
  }
  frameWalk_ = false;
  if (leaving) CompactFrameList();
}

void World::ApplyDestroys() {
  if (destroyQueue_.empty()) return;
  ++activityVersion_;
  std::vector<SceneObject*> toFree;
  // OnDisabled and OnDestroyed may destroy more objects; the loop goes on until the queue stays
  // empty, so those go in the same pass.
  while (!destroyQueue_.empty()) {
    for (auto* obj : std::exchange(destroyQueue_, {})) {
      std::vector<SceneObject*> sub;
      CollectSubtree(obj, sub);
      for (auto* o : sub) {
        // Marked again because children may have been added since Destroy marked the subtree.
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
      }
      // The whole subtree is put to sleep and loses its tasks and calls before the first
      // OnDestroyed, so no part of it is running by then.
      for (auto* o : sub)
        for (auto& b : o->behaviours_) {
          SleepBehaviour(*b);
          StopTasks(b.get());
          CancelCalls(b.get(), {}, true);
        }
      for (auto* o : sub)
        for (auto& b : o->behaviours_) {
          if (b->hearsPointer_ && b->enabled_ && !b->destroyed_) --pointerListeners_;
          // A behaviour that was never woken had no OnCreated, so it gets no OnDestroyed either.
          if (b->created_ && !b->destroyed_) {
            b->destroyed_ = true;
            o->getKey_ = 0;
            Contain("OnDestroyed", o->name, [&b] { b->OnDestroyed(); });
          }
          b->ReleaseInstances();
          b->destroyed_ = true;
          o->getKey_ = 0;
        }
      // Only a parent that stays must drop its pointer to the object; a destroyed parent is freed
      // along with it.
      if (obj->parent_ && !obj->parent_->destroyed_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), obj));
        obj->parent_ = nullptr;
      }
      toFree.insert(toFree.end(), sub.begin(), sub.end());
    }
  }
  scheduler_.DropCancelledCalls();
  // These lists hold plain pointers and their tests read the behaviours, so they must be cleaned
  // while the objects still exist.
  std::erase_if(behaviours_, [](const Behaviour* b) { return b->destroyed_; });
  CompactFrameList();  // before the destroyed behaviours are freed
  std::erase_if(startQueue_, [](const Behaviour* b) { return b->destroyed_; });
  // A behaviour is destroyed only with its object, and every object destroyed here is freed below:
  // no object that stays holds a destroyed behaviour, so none is looked through.
  if (!toFree.empty()) {
    for (auto* o : toFree) {
      byId_.erase(o->id_);
      aliveIds_[o->id_] = false;
      if (!o->tag.empty()) {
        auto it = byTag_.find(o->tag.str());
        std::erase(it->second, o);
        if (it->second.empty()) byTag_.erase(it);
      }
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
  }
}

// ---------------------------------------------------------------------------------------------
// Tasks and calls

TaskHandle World::StartTask(Behaviour* owner, Task task) {
  // Release hands the frame to this function, so each path must pass it to the scheduler or
  // destroy it.
  Task::Handle h = task.Release();
  if (!h) return {};
  if (!owner || owner->destroyed_ || !owner->object_->activeInHierarchy_ || !IsLive(*owner->object_)) {
    log_.Warning("A task cannot start on an inactive object: " +
                 (owner ? owner->object_->name : std::string("?")));
    Scheduler::DestroyTask(h);
    return {};
  }
  return TaskHandle(this, scheduler_.Start(owner, h, time_));
}

void World::StopTask(uint64_t id) {
  scheduler_.Stop(id);
}

bool World::IsTaskRunning(uint64_t id) const {
  return scheduler_.IsRunning(id);
}

// An empty handle, as StartTask returns on refusal, is not running, and stopping it does nothing.
bool TaskHandle::Running() const {
  return world_ && world_->IsTaskRunning(id_);
}

void TaskHandle::Stop() {
  if (world_) world_->StopTask(id_);
}

void World::StopTasks(Behaviour* owner) {
  scheduler_.StopOwner(owner);
}

void World::AddCall(Behaviour* owner, std::string name, float delay, float interval,
                    std::function<void()> fn) {
  if (!owner || owner->destroyed_ || !owner->object_->activeInHierarchy_) return;
  // The delay counts in scaled time. At time 5, a delay of 2 with interval 3 falls due at 7, then
  // 10, then 13; a negative interval runs once.
  scheduler_.AddCall(owner, std::move(name), time_.time + delay, interval, std::move(fn));
}

void World::CancelCalls(Behaviour* owner, std::string_view name, bool all) {
  scheduler_.CancelCalls(owner, name, all);
}

bool World::IsCallPending(const Behaviour* owner, std::string_view name) const {
  return scheduler_.IsCallPending(owner, name);
}

// ---------------------------------------------------------------------------------------------
// App events

void World::PostPause(bool paused) {
  appEvents_.PostPause(paused);
}
void World::PostFocus(bool focused) {
  appEvents_.PostFocus(focused);
}
void World::PostQuit() {
  appEvents_.PostQuit();
}
// Goes to the behaviours within this call, where the posts above leave delivery to the lifecycle
// phase.
void World::DeliverQuitNow() {
  appEvents_.DeliverQuit(behaviours_, log_);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(int index, std::string name, std::function<void(SceneBuilder&)> build) {
  scenes_.Register(index, std::move(name), std::move(build));
}

int World::SceneIndexOf(std::string_view name) const {
  return scenes_.IndexOf(name);
}

bool World::LoadScene(int index) {
  if (!scenes_.Has(index)) {
    log_.Error("No scene with build index " + std::to_string(index));
    return false;
  }
  scenes_.Begin(index, false, nullptr, 0);
  // Inside a frame the switch waits for its phase, so true means accepted, not loaded. Outside a
  // frame the new scene is active on return.
  if (!inFrame_) ApplySceneSwitch();
  return true;
}

bool World::LoadScene(std::string_view name) {
  const int index = SceneIndexOf(name);
  if (index < 0) {
    log_.Error("No scene named " + std::string(name));
    return false;
  }
  return LoadScene(index);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int index) {
  auto op = std::make_shared<SceneLoad>();
  if (!scenes_.Has(index)) {
    log_.Error("No scene with build index " + std::to_string(index));
    // Done is set on failure too, so a caller waiting for it does not wait forever.
    op->done = true;
    return op;
  }
  scenes_.Begin(index, true, op, nextSceneId_++);
  return op;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
  const int index = SceneIndexOf(name);
  if (index < 0) {
    log_.Error("No scene named " + std::string(name));
    auto op = std::make_shared<SceneLoad>();
    op->done = true;
    return op;
  }
  return LoadSceneAsync(index);
}

void World::UnloadCurrentScene() {
  for (auto& o : objects_)
    if (o->sceneId_ == activeSceneId_ && !o->parent_) Destroy(o.get());
  ApplyDestroys();
}

void World::SwitchTo(SceneCatalogue::Load& load) {
  // Runs while activeSceneId_ still names the old scene; the new scene's objects already exist
  // under another id and are left alone.
  UnloadCurrentScene();
  ++activityVersion_;
  activeSceneId_ = load.sceneId;
  activeSceneIndex_ = load.index;
  activeSceneName_ = scenes_.NameOf(load.index);
  // Wake every object of the new scene in creation order, and objects its build kept alive (waking
  // is idempotent for objects already running).
  std::vector<SceneObject*> objs;
  // Copied first because waking may create objects and grow objects_.
  for (auto& o : objects_)
    if (o->sceneId_ == activeSceneId_ || o->sceneId_ == -1) objs.push_back(o.get());
  for (auto* o : objs) {
    if (o->destroyed_ || !o->activeInHierarchy_) continue;
    for (size_t i = 0; i < o->behaviours_.size() && o->activeInHierarchy_; ++i)
      WakeBehaviour(*o->behaviours_[i]);
  }
}

void World::ApplySceneSwitch() {
  if (!scenes_.Pending()) return;
  SceneCatalogue::Load& load = *scenes_.Pending();
  const auto& stages = load.builder.Stages();
  if (!load.async) {
    load.sceneId = nextSceneId_++;
    ++batchDepth_;
    buildingSceneId_ = load.sceneId;
    for (auto& st : stages) st(*this);
    buildingSceneId_ = -1;
    --batchDepth_;
    // Taken out before the switch, since a behaviour woken there may call LoadScene and must not
    // find this load still pending. keep holds it alive until the switch is over.
    auto keep = scenes_.TakePending();
    SwitchTo(*keep);
    return;
  }
  // An async load runs one stage per call and switches on the call after the last.
  if (load.nextStage < stages.size()) {
    ++batchDepth_;
    buildingSceneId_ = load.sceneId;
    stages[load.nextStage++](*this);
    buildingSceneId_ = -1;
    --batchDepth_;
    // With 4 stages progress goes 0.18, 0.36, 0.54, 0.72; the fifth call sets 0.9, switches and
    // ends at 1.
    load.op->progress = 0.9f * static_cast<float>(load.nextStage) / static_cast<float>(stages.size() + 1);
    return;
  }
  load.op->progress = 0.9f;
  auto keep = scenes_.TakePending();
  SwitchTo(*keep);
  keep->op->progress = 1.f;
  // Set last, so whoever sees done finds the new scene active and its objects woken.
  keep->op->done = true;
}

}  // namespace eng
