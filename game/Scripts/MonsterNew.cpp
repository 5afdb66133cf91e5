#include "MonsterNew.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameValuesNew.h"
#include "LevelTagNew.h"
#include "MergeRule.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "PlatformNew.h"
#include "ScreenOwner.h"
#include "ShowroomNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "haptics/Haptics.h"
#include "physics/Collider.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "scene/World.h"
#include "ui/UiEvents.h"

namespace {

constexpr glm::quat kNoRotation{1.f, 0.f, 0.f, 0.f};
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
constexpr int kMergePulseMs = 30;      // the player's own merge, felt as a short tap
constexpr float kFieldTop = 0.f;       // the height of the platforms' top faces
constexpr float kPlatformHalf = 0.9f;  // half a platform's side: the field's bounds reach its edges
// The drawn model at size 1, about the fighter's origin: gloves, shoulders and headgear within
// half a unit either side, up to the crown's points; the model stands 0.25 towards the camera,
// turned to it, gloves forward.
constexpr float kModelHalfWidth = 0.5f;
constexpr float kModelHeight = 1.75f;
constexpr float kModelFront = 0.48f;  // the gloves, before the model is turned
constexpr float kModelBack = 0.24f;   // the cape
constexpr float kModelShift = 0.25f;

MonsterCollectionsNew* Collection() {
  auto* c = MonsterCollectionsNew::instance;
  return c && !c->allies.empty() ? c : nullptr;
}

std::vector<eng::SceneObject*> LiveChildren(const eng::SceneObject& obj) {
  std::vector<eng::SceneObject*> out;
  for (auto* c : obj.Children())
    if (!c->IsDestroyed()) out.push_back(c);
  return out;
}

void SetChildActive(eng::SceneObject& obj, int index, bool on) {
  if (index < obj.ChildCount()) obj.Child(index)->SetActive(on);
}

}  // namespace

float MonsterNew::MergeGold(int newLevel) {
  return 52.f * std::pow(3.2f, static_cast<float>(newLevel - 2));
}

float MonsterNew::IncomeMultiplier(int incomeLevel) {
  return incomeLevel == 1 ? 1.f : 1.f + 0.05f * static_cast<float>(incomeLevel);
}

void MonsterNew::ShowModel() {
  if (!body || !modelTemplate) return;
  auto& world = GetWorld();
  auto& model =
      world.Instantiate(modelTemplate(*body), Object().Position() + glm::vec3(0.f, 0.f, -0.25f), kNoRotation);
  model.SetRotation(glm::angleAxis(glm::pi<float>(), kUp) * model.Rotation());
  model.SetParent(&Object(), true);
}

void MonsterNew::FitCollider() {
  fittedLevel_ = level;
  auto* box = Object().Get<eng::BoxCollider>();
  if (!box || !body) return;
  const double look = body->look.size;
  const float size = std::isfinite(look) && look > 0.0 ? static_cast<float>(look) : 1.f;
  const float nearZ = -kModelShift - kModelFront * size, farZ = -kModelShift + kModelBack * size;
  box->size = {2.f * kModelHalfWidth * size, kModelHeight * size, farZ - nearZ};
  box->centre = {0.f, 0.5f * kModelHeight * size, 0.5f * (nearZ + farZ)};
}

MonsterNew* MonsterNew::DrawnUnder(eng::World& world, glm::vec2 px, const eng::Ray& ray,
                                   const MonsterNew* skip, float* distance) {
  MonsterNew* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  eng::RaycastHit any;
  const auto fighter = [skip](const eng::Collider& c) {
    const auto* m = c.Object().Get<MonsterNew>();
    return m != nullptr && m != skip;
  };
  if (eng::Physics::Of(world).Raycast(ray, kRayLength, eng::kAllLayers, any, fighter) && any.object) {
    best = any.object->Get<MonsterNew>();
    bestDistance = any.distance;
  }
  // A level number floats over the model's head: it is part of the fighter as the player sees it.
  if (const eng::Camera* camera = eng::Camera::Main(world)) {
    const eng::Screen& screen = world.GetScreen();
    world.ForEachWithTag("Monster", [&](eng::SceneObject& obj) {
      auto* m = obj.Get<MonsterNew>();
      if (!m || m == skip || !m->levelTag || !obj.ActiveInHierarchy()) return;
      const auto d = m->levelTag->DistanceUnder(*camera, screen, px, ray.origin);
      if (d && *d < bestDistance) {
        best = m;
        bestDistance = *d;
      }
    });
  }
  if (distance) *distance = bestDistance;
  return best;
}

bool MonsterNew::AnyInHand(const eng::World& world) {
  bool held = false;
  world.ForEachWithTag("Monster", [&held](eng::SceneObject& obj) {
    if (held) return;
    if (auto* m = obj.Get<MonsterNew>(); m && (m->draggable || m->beingDragged)) held = true;
  });
  return held;
}

void MonsterNew::DestroyModel() {
  if (Object().ChildCount() > kModelChild) GetWorld().Destroy(Object().Child(kModelChild));
}

bool MonsterNew::RaiseToMonsterLevel() {
  auto* values = GameValuesNew::values;
  auto* coll = Collection();
  if (!values || !coll) return false;
  const AllyNew& target = coll->Ally(values->monsterLevel);  // kept within the table
  if (target.level <= level) return false;
  body = target;
  level = target.level;
  if (coll->highestMonsterLevel < level) {
    coll->highestMonsterLevel = level;
    coll->SetStrongestMonster();
  }
  DestroyModel();
  ShowModel();
  ShowroomNew::AddToCollection(GetWorld(), *body);
  return true;
}

void MonsterNew::OnFirstRun() {
  auto& world = GetWorld();
  interactable = true;
  gameManager = world.Find("GameManager");
  if (!body) {
    if (auto* coll = Collection()) {
      if (level < 1 || static_cast<size_t>(level) > coll->allies.size())
        world.GetLog().Warning("MonsterNew: level " + std::to_string(level) +
                               " is not in the table, kept within it");
      body = coll->Ally(level);
      level = body->level;
    }
  }
  // A fighter made by the auto merge arrives with its model; every other one gets it here.
  if (LiveChildren(Object()).size() <= static_cast<size_t>(kModelChild)) ShowModel();
  newMonsterCanvas = world.Find("NewMonsterUI");
  if (!audioSource) audioSource = Object().Get<eng::AudioSource>();
  mergeSucess = eng::AudioClips::Load(world, "Audio/Merge Success");
  mergeFail = eng::AudioClips::Load(world, "Audio/Merge Fail");
  RaiseToMonsterLevel();
  positionBeforeDrag = Object().Position();
}

void MonsterNew::OnFrame() {
  auto* values = GameValuesNew::values;
  if (body) level = body->level;
  if (fittedLevel_ != level) FitCollider();
  // The bought level is looked at again only when it, this fighter's level or the table changed.
  const auto seenNow = [this, values] {
    const MonsterCollectionsNew* coll = Collection();
    return RaiseSeen{values, coll, coll ? coll->allies.size() : 0, values ? values->monsterLevel : 0, level};
  };
  if (seenNow() != raiseSeen_) {
    if (RaiseToMonsterLevel()) {
      if (vfx_upgrade) GetWorld().Instantiate(vfx_upgrade, Object().Position() + kUp * 0.1f, kNoRotation);
      GetWorld().GetLog().Info("levelUp!!");
    }
    raiseSeen_ = seenNow();
  }
  const double before = income;
  if (body) income = body->income;
  // Without a press, a release or a drag of its own, the pointer has nothing for this fighter.
  const auto& input = GetWorld().GetInput();
  if (draggable || input.PointerDown() || input.PointerUp()) DragStep();
  if (values) income *= static_cast<double>(IncomeMultiplier(values->incomeLevel));
  if (!(income == before)) ++incomeVersion;
  if (levelTag && levelTag->Shown() != level) levelTag->LevelChanged();
}

void MonsterNew::OnEnabled() {
  ++incomeVersion;
}

void MonsterNew::OnDisabled() {
  ++incomeVersion;
}

void MonsterNew::OnDestroyed() {
  ++incomeVersion;
}

void MonsterNew::DragStep() {
  auto& world = GetWorld();
  if (!interactable || !ScreenOwner::Draggable(world)) {
    // The playground stopped taking drags (a battle, a screen) with this fighter in hand.
    if (draggable) CancelDrag();
    return;
  }
  const auto& input = world.GetInput();
  // A press that lands on a button or panel belongs to the UI, even over a fighter.
  eng::UiEvents* ui = world.GetService<eng::UiEvents>();
  if (input.PointerDown()) {
    // Pressed where this fighter is drawn: its model or its level number, whichever is nearest.
    const eng::Camera* camera = eng::Camera::Main(world);
    const glm::vec2 at = input.PointerDownPosition();
    mouseOver = camera && DrawnUnder(world, at, camera->ScreenPointToRay(at), nullptr) == this;
  }
  const bool press = input.PointerDown() && mouseOver && !(ui && ui->PressBeganOverUi());
  const bool holding = input.PointerHeld() && (draggable || press);
  if (!press && !holding && !input.PointerUp()) return;  // nothing for this fighter this frame
  eng::Camera* camera = eng::Camera::Main(world);
  if (!camera) {
    if (draggable) CancelDrag();
    return;
  }
  const eng::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
  if (press) {
    positionBeforeDrag = Object().Position();
    draggable = true;
  }
  if (input.PointerHeld() && draggable) Hold(ray);
  if (input.PointerUp()) {
    if (draggable) Release();
    draggable = false;
    beingDragged = false;
    StartPositionCheck();
  }
}

void MonsterNew::Hold(const eng::Ray& ray) {
  auto& world = GetWorld();
  beingDragged = true;
  glm::vec3 follow{0.f};
  bool follows = false;
  {
    eng::RaycastHit h;
    // The drop target is what the player sees under the finger: another fighter's model or level
    // number stands for its own platform, even where the ray goes on to a platform behind it.
    PlatformNew* target = nullptr;
    float under = 0.f;
    const auto& input = world.GetInput();
    if (MonsterNew* other = DrawnUnder(world, input.PointerPosition(), ray, this, &under)) {
      eng::SceneObject* platform = other->Object().Parent();
      target = platform ? platform->Get<PlatformNew>() : nullptr;
      if (target) h = {ray.GetPoint(under), under, platform, nullptr};
    }
    if (!target && eng::Physics::Of(world).Raycast(ray, kRayLength, platformLayer, h))
      target = h.object ? h.object->Get<PlatformNew>() : nullptr;
    if (target) {
      hit = h;
      hitObjectId_ = target->Object().Id();
    } else {
      hit.reset();
      hitObjectId_ = 0;
    }
    // The fighter follows the finger over the platforms' top, kept within the field.
    if (std::abs(ray.direction.y) > 1e-6f) {
      const float t = (kFieldTop - ray.origin.y) / ray.direction.y;
      if (t > 0.f && std::isfinite(t)) {
        follow = ray.GetPoint(t);
        follows = FieldBounds(follow);
      }
    }
  }
  if (follows) Object().SetPosition(follow + kUp * 0.5f);
  const bool canMerge = MergeRule::CanMerge(level);
  world.ForEachWithTag("Monster", [&](eng::SceneObject& obj) {  // markers only: no tag changes
    auto* m = obj.Get<MonsterNew>();
    if (!m) return;
    if (canMerge && m != this && m->level == level && m->interactable)
      SetChildActive(obj, kMergeMarker, true);
    SetChildActive(obj, kNoMergeMarker, false);
  });
  if (PlatformNew* p = HitPlatform()) {
    MonsterNew* other = p->Fighter();
    if (other && other != this && other->interactable && (other->level != level || !canMerge))
      SetChildActive(other->Object(), kNoMergeMarker, true);
  }
}

bool MonsterNew::FieldBounds(glm::vec3& p) const {
  // The platforms' rectangle is worked out again only when a platform came, went or moved.
  FieldRect& f = fieldRect_;
  size_t n = 0;
  bool same = true;
  GetWorld().ForEachWithTag("Platform", [&](eng::SceneObject& obj) {
    const uint64_t version = obj.WorldVersion();
    same = same && n < f.seen.size() && f.seen[n].first == &obj && f.seen[n].second == version;
    ++n;
  });
  if (!same || n != f.seen.size()) {
    f.seen.clear();
    f.lo = glm::vec2{std::numeric_limits<float>::max()};
    f.hi = glm::vec2{std::numeric_limits<float>::lowest()};
    for (auto* obj : GetWorld().FindAllWithTag("Platform")) {
      const glm::vec3 c = obj->Position();
      f.lo = glm::min(f.lo, glm::vec2(c.x, c.z) - kPlatformHalf);
      f.hi = glm::max(f.hi, glm::vec2(c.x, c.z) + kPlatformHalf);
      f.seen.emplace_back(obj, obj->WorldVersion());
    }
  }
  if (f.seen.empty()) return false;
  p.x = std::clamp(p.x, f.lo.x, f.hi.x);
  p.z = std::clamp(p.z, f.lo.y, f.hi.y);
  return true;
}

PlatformNew* MonsterNew::HitPlatform() const {
  if (!hit || hitObjectId_ == 0) return nullptr;
  eng::SceneObject* obj = GetWorld().ById(hitObjectId_);
  if (!obj || obj->IsDestroyed() || !obj->ActiveInHierarchy()) return nullptr;
  return obj->Get<PlatformNew>();
}

void MonsterNew::SetMarkers(bool mergeOn, bool noMergeOn) const {
  for (auto* obj : GetWorld().FindAllWithTag("Monster")) {
    if (!obj->Get<MonsterNew>()) continue;
    SetChildActive(*obj, kNoMergeMarker, noMergeOn);
    SetChildActive(*obj, kMergeMarker, mergeOn);
  }
}

void MonsterNew::Smoke() {
  if (vfx_Smoke) GetWorld().Instantiate(vfx_Smoke, Object().Position(), kNoRotation);
}

void MonsterNew::PlayClip(const std::shared_ptr<eng::AudioClip>& clip) {
  if (auto* values = GameValuesNew::values) values->PlaySoundNew(audioSource, clip);
}

void MonsterNew::ReturnToStart() {
  Object().SetPosition(positionBeforeDrag);
}

void MonsterNew::CancelDrag() {
  SetMarkers(false, false);
  ReturnToStart();
  draggable = false;
  beingDragged = false;
  hit.reset();
  hitObjectId_ = 0;
}

void MonsterNew::Release() {
  SetMarkers(false, false);
  PlatformNew* platform = HitPlatform();
  if (!platform) {  // dropped outside every platform
    ReturnToStart();
    Smoke();
    return;
  }
  eng::SceneObject& target = platform->Object();
  eng::SceneObject* oldPlatform = Object().Parent();
  MonsterNew* other = platform->Fighter();
  if (!other || &target == oldPlatform) {  // an empty platform, or back onto its own
    Object().SetPosition(target.Position());
    Object().SetParent(&target, true);
    Smoke();
    if (auto* values = GameValuesNew::values; values && gameManager)
      values->PlaySoundNew(gameManager->Get<eng::AudioSource>());
    if (auto* spawner = MonsterSpawnerNew::instance) spawner->Remap();
    return;
  }
  if (other->level == level && other->interactable) {
    // Two fighters of the highest level have nothing to become: the merge is refused.
    if (MergeRule::CanMerge(level))
      MergeInto(*platform, *other);
    else
      ReturnToStart();
  } else if (other->interactable && oldPlatform) {  // swap places
    PlayClip(mergeFail);
    other->Object().SetPosition(oldPlatform->Position());
    other->Object().SetParent(oldPlatform, true);
    Object().SetPosition(target.Position());
    Object().SetParent(&target, true);
    Smoke();
  } else {  // the fighter there is busy (an auto merge)
    ReturnToStart();
  }
  StartModelCheck();
}

void MonsterNew::MergeInto(PlatformNew& platform, MonsterNew& other) {
  auto& world = GetWorld();
  eng::SceneObject& target = platform.Object();
  world.Destroy(&other.Object());
  Object().SetPosition(target.Position());
  body = Collection()->allies[static_cast<size_t>(level)];
  level = body->level;
  MergeRule::Complete(world, *body, MergeRule::By::Hand, newMonsterCanvas, MonsterSpawnerNew::instance, [&] {
    DestroyModel();
    ShowModel();
    Object().SetParent(&target, true);
    if (vfx_Merge) world.Instantiate(vfx_Merge, Object().Position() + kUp * 0.1f, kNoRotation);
  });
  PlayClip(mergeSucess);
  eng::Haptics::Pulse(world, kMergePulseMs);
}

void MonsterNew::StartModelCheck() {
  CallLater("ModelCheck", kCheckDelay, [this] {
    const auto live = LiveChildren(Object());
    if (live.size() > 3) GetWorld().Destroy(live[kModelChild]);
  });
}

void MonsterNew::StartPositionCheck() {
  CallLater("PositionCheck", kCheckDelay, [this] {
    // A fighter in hand again, or moved by the auto merge, is not standing anywhere yet.
    if (!interactable || beingDragged) return;
    const glm::vec3 here = Object().Position();
    for (auto* obj : GetWorld().FindAllWithTag("Platform"))
      if (glm::distance(here, obj->Position()) < 1e-5f) return;
    ReturnToStart();
  });
}
