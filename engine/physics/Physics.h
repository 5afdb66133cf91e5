#pragma once
// Ray casts against the world's colliders, and pointer-over.
//
// Pointer-over: once per frame (when the ray through the pointer or any collider changed since the
// last cast: the answer is the same otherwise) the main camera's ray through the pointer is cast against
// every layer (up to the camera's far clip); when the object whose collider is hit first changes, every
// enabled behaviour of the old object gets OnPointerExit(), then every enabled behaviour of the new one gets
// OnPointerEnter(). An object that is deactivated, loses its collider or is destroyed while hovered
// gets its exit too (a destroyed one at the end of frame step 5, before the destroy takes effect).
// The cast runs in the world's pointer-over phase (frame step 4, before UI routing and before any
// behaviour's per-frame call), so a press in frame N sees the hover state from the pointer position
// of frame N whenever InstallPhysics was called.
//
// A press captures the hover: from the frame after the press until the release the cast does not run,
// so the hover stays on what the press found (however the pointer or the colliders move) and no enter
// or exit is sent for the pointer's travel. Only losing its target ends it early: when the hovered
// object is destroyed, deactivated or left with no enabled collider, it gets its exit and nothing is
// hovered until the release. The release frame casts afresh, sending whatever exit and enter the
// pointer's new place calls for.
//
// Between presses the cast runs only while some enabled behaviour overrides OnPointerEnter or
// OnPointerExit (World::PointerListeners); with none, only the frame the pointer goes down casts, so
// PointerOver() is exact on a press frame and otherwise as of the last cast.
#include <cstdint>
#include <functional>
#include <vector>

#include "scene/Behaviour.h"
#include "scene/Layers.h"
#include "scene/Ray.h"

namespace eng {

class Camera;
class Collider;
class SceneObject;
class World;

class Physics {
 public:
  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The world's service, made on first use.
  static Physics& Of(World& world);

  // The nearest hit among enabled colliders on active, not destroyed objects whose layer is in the
  // mask, within maxDistance of the ray's origin. The direction need not be unit length; a zero or
  // non-finite ray hits nothing (one log line). Equal distances go to the collider made first.
  // A miss leaves `hit` empty.
  bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) const;
  // The nearest hit among those `accept` takes: the first of RaycastAll's list it takes, without
  // the list. `accept` is asked of each eligible collider before its shape is tested, so it must
  // not depend on the cast; a filter that takes few colliders makes the cast cheap.
  bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
               const std::function<bool(const Collider&)>& accept) const;
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfiniteDistance,
                                     uint32_t layerMask = kAllLayers) const;

  // The object under the pointer as of the last pointer-over cast (while a press is held: the one
  // the press found); null if none. See above for the frames that cast.
  SceneObject* PointerOver() const;
  // The pointer-over cast (the driver calls it each frame; tests may too).
  void UpdatePointerOver();
  size_t ColliderCount() const { return colliders_.size(); }

 private:
  friend class Collider;
  friend void InstallPhysics(World& world);
  void Register(Collider* c);
  void Unregister(Collider* c);
  bool Prepare(const Ray& ray, float maxDistance, Ray& unit, float& maxDist) const;
  void DropDestroyedHover();
  // Active, not destroyed, with an enabled collider in this service's casts.
  bool StillHoverable(const SceneObject& obj) const;
  // False when the pointer's ray and every collider are as at the last cast: its answer stands.
  bool CastInputsChanged(const Camera* cam, const Ray& ray, float reach);

  World& world_;
  std::vector<Collider*> colliders_;
  uint64_t hoveredId_ = 0;
  bool installed_ = false;
  // What the last pointer-over cast saw.
  struct ColliderState {
    const Collider* collider;
    uint64_t worldVersion;
    int layer;
    bool eligible;
    glm::vec3 centre, size;
  };
  bool castSeen_ = false;
  bool castCollidersSeen_ = false;  // castColliders_ is what the cast of castRay_ saw
  const Camera* castCamera_ = nullptr;
  Ray castRay_;
  float castReach_ = 0.f;
  std::vector<ColliderState> castColliders_;
  mutable bool badRayLogged_ = false;
};

// Makes the Physics service and registers pointer-over; a second call does nothing.
void InstallPhysics(World& world);

}  // namespace eng
