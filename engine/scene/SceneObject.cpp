/*
 * Implements the transform hierarchy, activity and tags of scene objects, and the behaviour calls
 * that go through to the world. Setters store local values and mark the subtree as moved; the
 * first read of a world value rebuilds the cache, parents first. Activity is pushed down the tree
 * at once instead, and the world is told after the flags are settled.
 */
#include "scene/SceneObject.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "compat/Bits.h"
#include "scene/World.h"

namespace eng {

SceneObject::~SceneObject() = default;

ObjectTag& ObjectTag::operator=(std::string value) {
  if (value == value_) return *this;
  std::string old = std::exchange(value_, std::move(value));
  // The world is told after the change: the object already carries the new tag, and the old one is
  // passed along so that its list can be found.
  owner_->GetWorld().OnTagChanged(*owner_, old);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const ObjectTag& tag) {
  return out << tag.str();
}

glm::quat QuatFromEuler(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerFromQuat(glm::quat q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto M = [&](int r, int c) { return m[c][r]; };
  // For the y * x * z product, row 1, column 2 holds -sin(x). Rounding can push it slightly past
  // 1, where asin gives NaN, hence the clamp.
  const float sx = std::clamp(-M(1, 2), -1.f, 1.f);
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(M(0, 2), M(2, 2));
    z = std::atan2(M(1, 0), M(1, 1));
  } else {
    // With x at 90 degrees up or down, y and z turn about the same axis and only their combination
    // can be recovered. All of it goes to y: angles (90, 30, 10) come back as (90, 20, 0), the
    // same rotation.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-M(2, 0), M(0, 0));
    z = 0.f;
  }
  return glm::degrees(glm::vec3(x, y, z));
}

SceneObject* SceneObject::Child(int i) const {
  assert(i >= 0 && i < ChildCount() && "child index out of range");
  if (i < 0 || i >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (auto* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* other) const {
  for (auto* p = parent_; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

void SceneObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Counts each object whose effective state flips, so one SetActive on a parent may raise the
  // version several times.
  if (now != activeInHierarchy_) ++world_->activityVersion_;
  activeInHierarchy_ = now;
  for (auto* c : children_) c->RefreshActive(activeInHierarchy_);
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  const bool was = activeInHierarchy_;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  // Under an inactive parent only the object's own flag changes, and the world hears nothing until
  // the parent is activated.
  if (was != activeInHierarchy_) world_->OnActiveChanged(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  assert(!(parent && parent->IsDescendantOf(this)) && "parenting would make a cycle");
  // Repeats the assert's test because asserts vanish under NDEBUG, and a cycle would make the
  // recursive walks endless.
  if (parent && parent->IsDescendantOf(this)) return;
  ++world_->hierarchyVersion_;
  // Read while the old parent is still in place; after the switch these would be worked out from
  // the new one.
  const glm::vec3 wp = Position();
  const glm::quat wr = Rotation();
  const glm::vec3 ws = LossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  // The local values are unchanged, but the world values now depend on another parent. The reads
  // above left this object unmarked, so the mark does run down the subtree.
  MarkMoved();
  if (parent_) {
    parent_->children_.push_back(this);
    // The whole subtree takes the new parent's scene. An object detached to the root keeps the
    // scene it had.
    if (parent_->sceneId_ != sceneId_) {
      std::vector<SceneObject*> stack{this};
      while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->sceneId_ = parent_->sceneId_;
        for (auto* c : o->children_) stack.push_back(c);
      }
    }
  }
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale 6 under a parent of scale 2 gives local scale 3. An axis where the parent's
    // scale is 0 cannot be divided, so it takes the world value as it is.
    const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.f);
    SetLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  // Activity comes last, so the world is notified with the hierarchy and transform already final.
  const bool was = activeInHierarchy_;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  if (was != activeInHierarchy_) world_->OnActiveChanged(*this);
}

void SceneObject::MarkMoved() {
  if (moved_) return;  // its descendants are marked already
  moved_ = true;
  for (auto* c : children_) c->MarkMoved();
}

void SceneObject::SetLocalPosition(glm::vec3 p) {
  // An unchanged value returns early, which keeps the subtree's caches and versions; callers that
  // compare WorldVersion then have nothing to redo.
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  MarkMoved();
}

void SceneObject::SetLocalRotation(glm::quat q) {
  if (SameBits(q, localRotation_)) return;
  localRotation_ = q;
  MarkMoved();
}

void SceneObject::SetLocalScale(glm::vec3 s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  MarkMoved();
}

glm::vec3 SceneObject::LossyScale() const {
  return FreshWorld().scale;
}

glm::vec3 SceneObject::Position() const {
  return FreshWorld().position;
}

void SceneObject::SetPosition(glm::vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  const WorldCache& pw = parent_->FreshWorld();
  const glm::vec3 ps = pw.scale;
  // Undoes RebuildWorld's steps in reverse: translation, rotation, then scale. With an unrotated
  // parent at x = 10 and scale 2, world x = 14 becomes local (14 - 10) / 2 = 2.
  glm::vec3 p = glm::inverse(pw.rotation) * (world - pw.position);
  SetLocalPosition(
      glm::vec3(ps.x != 0 ? p.x / ps.x : p.x, ps.y != 0 ? p.y / ps.y : p.y, ps.z != 0 ? p.z / ps.z : p.z));
}

glm::quat SceneObject::Rotation() const {
  return FreshWorld().rotation;
}

void SceneObject::SetRotation(glm::quat world) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world);
}

glm::vec3 SceneObject::EulerAngles() const {
  return EulerFromQuat(Rotation());
}
void SceneObject::SetEulerAngles(glm::vec3 d) {
  SetRotation(QuatFromEuler(d));
}
glm::vec3 SceneObject::LocalEulerAngles() const {
  return EulerFromQuat(localRotation_);
}
void SceneObject::SetLocalEulerAngles(glm::vec3 d) {
  SetLocalRotation(QuatFromEuler(d));
}
void SceneObject::Rotate(glm::vec3 d) {
  // Multiplying on the right turns about the object's own axes. Normalising keeps rounding errors
  // from building up over repeated turns.
  SetLocalRotation(glm::normalize(localRotation_ * QuatFromEuler(d)));
}

glm::mat4 SceneObject::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

namespace {
uint64_t nextWorldVersion = 0;  // shared by all objects, so a version never repeats
}  // namespace

// The world values follow the parent's, worked out first; each is the same arithmetic as walking
// the chain of parents every time.
[[gnu::noinline]] const SceneObject::WorldCache& SceneObject::RebuildWorld() const {
  WorldCache& c = worldCache_;
  if (parent_) {
    const WorldCache& p = parent_->FreshWorld();
    c.position = p.position + p.rotation * (p.scale * localPosition_);
    c.rotation = p.rotation * localRotation_;
    c.scale = p.scale * localScale_;
    // The matrix is a full product and can hold shear when a rotated child sits under an unevenly
    // scaled parent. The separate rotation and scale cannot express that, so composing them need
    // not give this matrix.
    c.world = p.world * LocalMatrix();
  } else {
    c.position = localPosition_;
    c.rotation = localRotation_;
    c.scale = localScale_;
    c.world = LocalMatrix();
  }
  // The version moves on at the rebuild, not at the change: ten setter calls between two reads
  // cost one rebuild and one new version.
  c.version = ++nextWorldVersion;
  moved_ = false;
  return c;
}

glm::mat4 SceneObject::WorldMatrix() const {
  return FreshWorld().world;
}

uint64_t SceneObject::WorldVersion() const {
  return FreshWorld().version;
}

glm::vec3 SceneObject::Forward() const {
  return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Up() const {
  return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 SceneObject::Right() const {
  return Rotation() * glm::vec3(1, 0, 0);
}

Behaviour& SceneObject::Attach(std::unique_ptr<Behaviour> b) {
  Behaviour& ref = *b;
  ref.object_ = this;
  behaviours_.push_back(std::move(b));
  // Get also remembers a null answer, so it must be forgotten before the world is told and
  // something asks for the new type.
  getKey_ = 0;
  world_->OnBehaviourAttached(ref);
  return ref;
}

// Behaviour members that need the world.
World& Behaviour::GetWorld() const {
  return object_->GetWorld();
}

uint32_t TypeIdOf(const std::type_info& type) {
  static std::unordered_map<std::type_index, uint32_t> ids;
  // Ids start at 1, because 0 means "not looked up" in typeId_ and "no question" in getKey_.
  auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
  return it->second;
}

uint32_t Behaviour::LookUpTypeId() const {
  // typeid sees only the class under construction while a constructor runs, so a first call from a
  // base constructor would keep the base's id for good.
  typeId_ = TypeIdOf(typeid(*this));
  return typeId_;
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  GetWorld().OnEnabledChanged(*this);
}

void Behaviour::ResumeFrames() {
  if (!noFrameWork_ || destroyed_) return;
  noFrameWork_ = false;
  GetWorld().OnFramesResumed(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  // live_ matters too: an enabled behaviour on an active object answers false until the world has
  // marked it live.
  return enabled_ && object_->ActiveInHierarchy() && live_;
}
void Behaviour::DestroyOwnObject() {
  GetWorld().Destroy(object_);
}
void Behaviour::KeepOwnObjectAlive() {
  GetWorld().KeepAlive(object_);
}
void Behaviour::ReleaseInstances() {
  // The list is taken out first, so each release runs at most once.
  for (auto& release : std::exchange(releases_, {})) release();
}

TaskHandle Behaviour::StartTask(Task task) {
  return GetWorld().StartTask(this, std::move(task));
}
void Behaviour::StopAllTasks() {
  GetWorld().StopTasks(this);
}
void Behaviour::CallLater(std::string name, float delay, std::function<void()> fn) {
  GetWorld().AddCall(this, std::move(name), delay, -1.f, std::move(fn));
}
void Behaviour::CallRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
  // A negative interval becomes 0, since CallLater passes -1 for a call that does not repeat.
  GetWorld().AddCall(this, std::move(name), delay, interval < 0.f ? 0.f : interval, std::move(fn));
}
void Behaviour::CancelCall(std::string_view name) {
  GetWorld().CancelCalls(this, name, false);
}
void Behaviour::CancelAllCalls() {
  GetWorld().CancelCalls(this, {}, true);
}
bool Behaviour::IsCallPending(std::string_view name) const {
  return GetWorld().IsCallPending(this, name);
}

}  // namespace eng
