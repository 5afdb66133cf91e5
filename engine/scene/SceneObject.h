#pragma once
// A scene object: name, tag, layer, activity, a place in the transform hierarchy and behaviours.
// Objects are made and destroyed through the World. A destroyed object stays in its parent's
// children until the end of the frame.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "scene/Behaviour.h"

namespace eng {

class World;
class SceneObject;

// An object's tag. Assigning it keeps the world's lists of objects by tag current, so finding
// objects by tag never scans the world.
class ObjectTag {
 public:
  ObjectTag(const ObjectTag&) = delete;
  ObjectTag& operator=(const ObjectTag&) = delete;
  ObjectTag& operator=(std::string value);
  operator const std::string&() const { return value_; }
  const std::string& str() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }
  friend bool operator==(const ObjectTag& a, std::string_view b) { return a.value_ == b; }

 private:
  friend class SceneObject;
  explicit ObjectTag(SceneObject* owner) : owner_(owner) {}
  SceneObject* owner_;
  std::string value_;
};
std::ostream& operator<<(std::ostream& out, const ObjectTag& tag);

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  std::string name;
  ObjectTag tag{this};
  int layer = 0;

  uint64_t Id() const { return id_; }
  World& GetWorld() const { return *world_; }
  bool IsDestroyed() const { return destroyed_; }
  int SceneId() const { return sceneId_; }

  // Activity: its own flag, and whether it and all its parents are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Hierarchy. keepWorld keeps the world position, rotation and scale.
  SceneObject* Parent() const { return parent_; }
  void SetParent(SceneObject* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int i) const;
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* FindChild(std::string_view childName) const;  // direct children only
  bool IsDescendantOf(const SceneObject* other) const;

  // Transform. Local values are relative to the parent. They change only through the setters, which
  // mark the object and its descendants as moved; what is derived from a transform (world values,
  // matrix, version) is worked out again only for what moved.
  const glm::vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p);
  const glm::quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q);
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s);
  glm::vec3 Position() const;
  void SetPosition(glm::vec3 world);
  glm::quat Rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 EulerAngles() const;  // degrees, world
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  void Rotate(glm::vec3 degrees);  // about the object's own axes
  glm::vec3 LossyScale() const;
  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;  // kept until this object or a parent moves
  // Changes whenever the world matrix does (never repeats); lets callers keep what they derive from it.
  uint64_t WorldVersion() const;
  glm::vec3 Forward() const;  // +z
  glm::vec3 Up() const;       // +y
  glm::vec3 Right() const;    // +x

  // Behaviours.
  template <class T, class... Args>
  T& Add(Args&&... args);
  template <class T>
  T* Get() const;
  template <class T>
  std::vector<T*> GetAll() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

 private:
  friend class World;
  SceneObject(World* world, uint64_t id, std::string n) : name(std::move(n)), world_(world), id_(id) {}
  Behaviour& Attach(std::unique_ptr<Behaviour> b);
  void RefreshActive(bool parentActive);

  // World values, kept while moved_ is false. An object that moved has every descendant moved too
  // (a mark runs down the subtree, and a child is worked out only after its parent), so marking
  // stops at the first object already marked.
  struct WorldCache {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};  // lossy
    glm::mat4 world{1.f};
    uint64_t version = 0;
  };
  const WorldCache& FreshWorld() const { return moved_ ? RebuildWorld() : worldCache_; }
  const WorldCache& RebuildWorld() const;
  void MarkMoved();

  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable bool moved_ = true;
  World* world_;
  uint64_t id_;
  int sceneId_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  mutable WorldCache worldCache_;
  // Get's last question and answer: the type asked for (its type id, 0: none) and what was found.
  // Forgotten whenever a behaviour is added or marked destroyed.
  mutable uint32_t getKey_ = 0;
  mutable const void* getFound_ = nullptr;
};

// Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

template <class T, class... Args>
T& SceneObject::Add(Args&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>);
  auto made = std::make_unique<T>(std::forward<Args>(args)...);
  made->hearsPointer_ = HearsPointer<T>();
  return static_cast<T&>(Attach(std::move(made)));
}

template <class T>
T* SceneObject::Get() const {
  // Hot paths ask one object for the same type again and again (a fighter for its own script).
  static const uint32_t key = TypeIdOf(typeid(T));
  if (getKey_ == key) return static_cast<T*>(const_cast<void*>(getFound_));
  T* found = nullptr;
  for (auto& b : behaviours_)
    if (!b->destroyed_)
      if (auto* t = BehaviourAs<T>(b.get())) {
        found = t;
        break;
      }
  getKey_ = key;
  getFound_ = static_cast<const void*>(found);
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
  std::vector<T*> out;
  for (auto& b : behaviours_)
    if (!b->destroyed_)
      if (auto* t = BehaviourAs<T>(b.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = Get<T>()) return t;
  for (auto* c : children_)
    if (auto* t = c->GetInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : GetAll<T>()) out.push_back(t);
  for (auto* c : children_)
    for (auto* t : c->GetAllInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

}  // namespace eng
