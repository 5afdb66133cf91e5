#pragma once
// One fighter on a playground platform: shows the model of its level, earns income, follows the
// finger when dragged and, on release, moves to an empty platform, merges with a fighter of its
// level, swaps with another fighter or returns. Raises itself to the bought monster level.
//
// Children by index: 0 merge-possible marker, 1 cannot-merge marker (both in the template, inactive),
// 2 the level model (made at run time).
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Classes/CharacterNew.h"
#include "FighterLook.h"
#include "scene/Behaviour.h"
#include "scene/Ray.h"
#include "scene/Template.h"

namespace eng {
class World;
class AudioClip;
class AudioSource;
class SceneObject;
}  // namespace eng
class LevelTagNew;
class PlatformNew;

class MonsterNew : public eng::Behaviour {
 public:
  static constexpr int kMergeMarker = 0;
  static constexpr int kNoMergeMarker = 1;
  static constexpr int kModelChild = 2;
  static constexpr float kCheckDelay = 0.2f;
  static constexpr float kRayLength = 100.f;

  int level = 1;
  double income = 0;
  // Moves on whenever some fighter's income changes or a fighter comes or goes: what sums the
  // field's income can be kept until then.
  static inline uint64_t incomeVersion = 0;
  std::optional<AllyNew> body;  // the level's entry of the collection's allies

  bool interactable = false;
  bool beingDragged = false;
  bool draggable = false;  // a drag started on this fighter
  bool mouseOver = false;  // the pointer is over its collider (asked on the frame it goes down)
  uint32_t platformLayer = 0;

  eng::TemplateRef vfx_Merge, vfx_Smoke, vfx_upgrade;
  ModelTemplateFactory modelTemplate;  // the fighter's model, from its body
  eng::SceneObject* newMonsterCanvas = nullptr;
  glm::vec3 positionBeforeDrag{0.f};
  std::optional<eng::RaycastHit> hit;
  eng::SceneObject* gameManager = nullptr;
  eng::AudioSource* audioSource = nullptr;
  LevelTagNew* levelTag = nullptr;  // the tag showing its level, told when the level changes
  std::shared_ptr<eng::AudioClip> mergeSucess, mergeFail;

  // Gold for a merge into `newLevel`: 52 x 3.2^(newLevel - 2), in single precision.
  static float MergeGold(int newLevel);
  // 1 at income level 1, else 1 + 0.05 x incomeLevel, in single precision.
  static float IncomeMultiplier(int incomeLevel);

  // Makes the model of `body` as this fighter's child (at -0.25 on z, turned to face the camera).
  void ShowModel();
  // Raises this fighter to the bought monster level, if it is lower; true if it did.
  bool RaiseToMonsterLevel();

  // The fighter drawn under screen point `px` (whose ray is `ray`), nearest first: its model (the
  // collider fitted to it) or its level number; `skip` is never the answer.
  static MonsterNew* DrawnUnder(eng::World& world, glm::vec2 px, const eng::Ray& ray, const MonsterNew* skip,
                                float* distance = nullptr);

  // Whether the player holds some fighter (a drag under way).
  static bool AnyInHand(const eng::World& world);

  void OnEnabled() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void DragStep();
  // Fits the box collider to the drawn model of its level (its size grows with the level).
  void FitCollider();
  void Hold(const eng::Ray& ray);
  // Clamps p (x, z) into the rectangle the platforms cover; false when there are none.
  bool FieldBounds(glm::vec3& p) const;
  void Release();
  void CancelDrag();
  void ReturnToStart();
  void MergeInto(PlatformNew& platform, MonsterNew& other);
  void SetMarkers(bool mergeOn, bool noMergeOn) const;
  void DestroyModel();
  void StartModelCheck();
  void StartPositionCheck();
  void Smoke();
  void PlayClip(const std::shared_ptr<eng::AudioClip>& clip);
  PlatformNew* HitPlatform() const;

  // What RaiseToMonsterLevel last looked at from OnFrame.
  struct RaiseSeen {
    const void* values = nullptr;
    const void* collection = nullptr;
    size_t allies = 0;
    int monsterLevel = 0;
    int level = 0;
    bool operator==(const RaiseSeen&) const = default;
  };
  RaiseSeen raiseSeen_;
  uint64_t hitObjectId_ = 0;
  int fittedLevel_ =
      0;  // the level the collider was last fitted to  // the platform hit last, looked up again on release
  // The platforms' rectangle (x, z) as FieldBounds last worked it out, and what it saw: each
  // platform and its world matrix's version.
  struct FieldRect {
    std::vector<std::pair<const eng::SceneObject*, uint64_t>> seen;
    glm::vec2 lo{0.f}, hi{0.f};
  };
  mutable FieldRect fieldRect_;
};
