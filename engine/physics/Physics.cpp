/*
 * Keeps raw pointers to a world's colliders, answers ray queries by testing them one after
 * another, and tracks which object the pointer is over. A query is checked and normalised by
 * Prepare, then filtered by enabled state and layer, and only then reaches a collider's own shape
 * test. InstallPhysics hooks the hover update into the PointerOver phase and adds a late system
 * that ends the hover of a destroyed object. The hover is kept as an object id and looked up at
 * each use, so no pointer to a freed object is held.
 */
#include "physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "compat/Bits.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

Physics::Physics(World& world) : world_(world) {}

Physics::~Physics() {
  // A collider that outlives the service must not keep a pointer to it.
  for (auto* c : colliders_) c->physics_ = nullptr;
}

Physics& Physics::Of(World& world) {
  if (auto* p = world.GetService<Physics>()) return *p;
  auto made = std::make_shared<Physics>(world);
  world.SetService<Physics>(made);
  return *made;
}

// Leaves a collider in one service's list at most: registering twice changes nothing, and one held
// by another service is taken out there first.
void Physics::Register(Collider* c) {
  if (c->physics_ == this) return;
  if (c->physics_) c->physics_->Unregister(c);
  c->physics_ = this;
  colliders_.push_back(c);
}

void Physics::Unregister(Collider* c) {
  assert(c->physics_ == this && "collider unregistered from a service it is not in");
  std::erase(colliders_, c);
  c->physics_ = nullptr;
}

// Writes unit and maxDist only on success. A direction of (0, 0, 5) becomes (0, 0, 1), so
// distances along the ray are in world units whatever length the caller passed.
bool Physics::Prepare(const Ray& ray, float maxDistance, Ray& unit, float& maxDist) const {
  // A NaN or infinite component makes the length non-finite, so testing len covers the whole
  // direction.
  const float len = glm::length(ray.direction);
  const bool finite = std::isfinite(len) && std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) &&
                      std::isfinite(ray.origin.z);
  if (!finite || len < 1e-12f) {
    if (!badRayLogged_) {
      badRayLogged_ = true;
      world_.GetLog().Warning("Raycast ignored: the ray has a zero or non-finite direction or origin");
    }
    return false;
  }
  if (!(maxDistance >= 0.f)) return false;  // negative or NaN
  unit.origin = ray.origin;
  unit.direction = ray.direction / len;
  maxDist = maxDistance;
  return true;
}

namespace {
bool Eligible(const Collider& c, uint32_t layerMask) {
  const SceneObject& obj = c.Object();
  return c.IsActiveAndEnabled() && !obj.IsDestroyed() && InLayerMask(obj.layer, layerMask);
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) const {
  return Raycast(ray, maxDistance, layerMask, hit, nullptr);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      const std::function<bool(const Collider&)>& accept) const {
  // Cleared before the ray is checked, so a refused ray leaves the hit empty too.
  hit = RaycastHit{};
  Ray unit;
  float maxDist = 0.f;
  if (!Prepare(ray, maxDistance, unit, maxDist)) return false;
  Collider* best = nullptr;
  float bestDist = 0.f;
  for (Collider* c : colliders_) {
    // An empty accept counts as no filter. The callback runs inside the loop over colliders_, so
    // it must not register or unregister a collider.
    if (!Eligible(*c, layerMask) || (accept && !accept(*c))) continue;
    float d = 0.f;
    if (!c->IntersectRay(unit, maxDist, d)) continue;
    // The tie rule makes the result independent of list order: of two hits at distance 4 with
    // orders 7 and 3, order 3 wins.
    if (!best || d < bestDist || (d == bestDist && c->Order() < best->Order())) {
      best = c;
      bestDist = d;
    }
  }
  if (!best) return false;
  hit.distance = bestDist;
  hit.point = unit.GetPoint(bestDist);
  hit.collider = best;
  hit.object = &best->Object();
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) const {
  std::vector<RaycastHit> out;
  Ray unit;
  float maxDist = 0.f;
  if (!Prepare(ray, maxDistance, unit, maxDist)) return out;
  for (Collider* c : colliders_) {
    if (!Eligible(*c, layerMask)) continue;
    float d = 0.f;
    if (!c->IntersectRay(unit, maxDist, d)) continue;
    out.push_back({unit.GetPoint(d), d, &c->Object(), c});
  }
  // std::sort does not keep equal elements in place, so ties need the order comparison; it also
  // puts the hit Raycast would pick first.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->Order() < b.collider->Order();
  });
  return out;
}

// Id 0 means no hover. An object marked destroyed but not yet freed is still found by id, hence
// the second test.
SceneObject* Physics::PointerOver() const {
  SceneObject* obj = hoveredId_ ? world_.ById(hoveredId_) : nullptr;
  return obj && !obj->IsDestroyed() ? obj : nullptr;
}

namespace {
void SendPointer(SceneObject& obj, bool enter) {
  for (Behaviour* b : obj.GetAll<Behaviour>()) {
    // Tested right before each call, so a behaviour that an earlier handler disabled is skipped.
    if (!b->Enabled()) continue;
    if (enter)
      b->OnPointerEnter();
    else
      b->OnPointerExit();
  }
}
}  // namespace

// Records what it compares, so the caller must cast whenever it returns true. If the pointer stops
// in frame 10, that frame casts for the new ray, frame 11 casts again and records the colliders,
// and frame 12 is the first that can skip.
bool Physics::CastInputsChanged(const Camera* cam, const Ray& ray, float reach) {
  // A new ray is cast at once; the colliders are looked at only while the ray stays put.
  if (!castSeen_ || cam != castCamera_ || !SameBits(ray.origin, castRay_.origin) ||
      !SameBits(ray.direction, castRay_.direction) ||
      eng::BitCast<uint32_t>(reach) != eng::BitCast<uint32_t>(castReach_)) {
    castSeen_ = true;
    castCamera_ = cam;
    castRay_ = ray;
    castReach_ = reach;
    // An older snapshot says nothing about this ray's cast. If it were kept, a collider that moved
    // away for this cast and then back would look unchanged.
    castCollidersSeen_ = false;
    return true;
  }
  if (castCollidersSeen_ && castColliders_.size() == colliders_.size()) {
    bool same = true;
    for (size_t i = 0; i < colliders_.size() && same; ++i) {
      const Collider& c = *colliders_[i];
      // The stored pointer is only compared, never followed, since that collider may be gone by
      // now.
      const ColliderState& s = castColliders_[i];
      same = s.collider == &c && s.worldVersion == c.Object().WorldVersion() && s.layer == c.Object().layer &&
             s.eligible == Eligible(c, kAllLayers) && SameBits(s.centre, c.centre) &&
             SameBits(s.size, c.ShapeSize());
    }
    if (same) return false;
  }
  castColliders_.clear();
  for (const Collider* c : colliders_)
    castColliders_.push_back({c, c->Object().WorldVersion(), c->Object().layer, Eligible(*c, kAllLayers),
                              c->centre, c->ShapeSize()});
  castCollidersSeen_ = true;
  return true;
}

// One eligible collider on the object is enough; it need not be the one the cast hit.
bool Physics::StillHoverable(const SceneObject& obj) const {
  if (obj.IsDestroyed() || !obj.ActiveInHierarchy()) return false;
  for (const auto& b : obj.Behaviours()) {
    const auto* c = BehaviourAs<Collider>(b.get());
    if (c && c->physics_ == this && Eligible(*c, kAllLayers)) return true;
  }
  return false;
}

void Physics::UpdatePointerOver() {
  const Input& in = world_.GetInput();
  // On the frame a press begins PointerDown is true as well, so that frame goes on to cast.
  if (in.PointerHeld() && !in.PointerDown()) {
    // Captured by the press: the hover stays on what the press found, unless that can no longer be
    // hit at all. The cast after the release starts afresh.
    castSeen_ = false;
    SceneObject* held = hoveredId_ ? world_.ById(hoveredId_) : nullptr;
    if (!hoveredId_ || (held && StillHoverable(*held))) return;
    // Cleared before the handlers run, so one that asks PointerOver() gets null. If the object is
    // already freed, there is nobody left to tell.
    hoveredId_ = 0;
    if (held) SendPointer(*held, false);
    return;
  }
  // With nobody listening for enter and exit, only a press needs the answer.
  if (!in.PointerDown() && world_.PointerListeners() == 0) return;
  SceneObject* now = nullptr;
  Camera* cam = Camera::Main(world_);
  Ray ray;
  float reach = 0.f;
  // Without a main camera nothing is hit, and the current hover gets its exit below.
  if (cam) {
    ray = cam->ScreenPointToRay(world_.GetInput().PointerPosition());
    reach = std::isfinite(cam->farClip) && cam->farClip > 0.f ? cam->farClip : kInfiniteDistance;
  }
  if (!CastInputsChanged(cam, ray, reach)) return;
  if (cam) {
    RaycastHit hit;
    if (Raycast(ray, reach, kAllLayers, hit)) now = hit.object;
  }
  SceneObject* old = hoveredId_ ? world_.ById(hoveredId_) : nullptr;  // null once freed
  if (now == old) return;
  // The new id is stored before any handler runs. Exit handlers go first and may destroy the new
  // object, so it is tested again before its enter.
  hoveredId_ = now ? now->Id() : 0;
  if (old) SendPointer(*old, false);
  if (now && !now->IsDestroyed()) SendPointer(*now, true);
}

// Needed because UpdatePointerOver may return early, and it runs before later code in the frame
// can destroy the object.
void Physics::DropDestroyedHover() {
  if (!hoveredId_) return;
  SceneObject* obj = world_.ById(hoveredId_);
  if (obj && !obj->IsDestroyed()) return;
  hoveredId_ = 0;
  if (obj) SendPointer(*obj, false);
}

void InstallPhysics(World& world) {
  Physics& physics = Physics::Of(world);
  if (physics.installed_) return;
  physics.installed_ = true;
  World* w = &world;
  world.AddSystem(FramePhase::PointerOver, [w] { Physics::Of(*w).UpdatePointerOver(); });
  // Looks the service up without Of, so this system never creates one.
  world.AddLateSystem([w](float) {
    if (auto* p = w->GetService<Physics>()) p->DropDestroyedHover();
  });
}

}  // namespace eng
