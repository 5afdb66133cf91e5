#include "FirstPlayHintNew.h"

#include <algorithm>
#include <cmath>

#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "UpgradeButtonBase.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {
constexpr glm::vec3 kGrip{0.f, 0.9f, 0.f};  // where a finger takes a fighter, above its feet
}  // namespace

bool FirstPlayHintNew::Showing() const {
  return hand && hand->ActiveSelf();
}

void FirstPlayHintNew::OnFirstRun() {
  eng::World& world = GetWorld();
  const int stored = world.HasStore() ? world.GetStore().GetInt(kStoreKey, 0) : 0;
  step_ = static_cast<Step>(std::clamp(stored, 0, 2));
  if (hand) hand->SetActive(false);
}

void FirstPlayHintNew::Advance(Step to) {
  if (to <= step_) return;
  step_ = to;
  time_ = 0.f;
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  world.GetStore().SetInt(kStoreKey, static_cast<int>(step_));
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("First-play hint not saved: ") + e.what());
  }
}

void FirstPlayHintNew::OnFrame() {
  const GameValuesNew* values = GameValuesNew::values;
  const MonsterCollectionsNew* collection = MonsterCollectionsNew::instance;
  if (!values || !values->loaded || !collection) return;
  // A step the game is past is done, however it was done (a merge of the auto merge, a video). The
  // first upgrade bought ends the hint, even one bought before any merge.
  if (values->speedLevel + values->monsterLevel + values->incomeLevel > 3) Advance(Step::Done);
  if (step_ == Step::Merge && collection->highestMonsterLevel >= 2) Advance(Step::Upgrade);
  // Past its last step the hint never shows again: hidden, it leaves the frame walk for good.
  if (step_ == Step::Done) {
    if (hand && hand->ActiveSelf()) hand->SetActive(false);
    PauseFrames();
    return;
  }

  time_ += GetWorld().GetTime().unscaledDeltaTime;
  const float t = std::fmod(time_, kSwipeSeconds + kRestSeconds);
  bool show = values->draggable;
  if (show)
    GetWorld().ForEachWithTag("Monster", [&show](eng::SceneObject& obj) {
      if (auto* m = obj.Get<MonsterNew>(); m && m->beingDragged) show = false;
    });
  if (show) show = step_ == Step::Merge ? MergeHint(t) : step_ == Step::Upgrade && UpgradeHint(t);
  if (hand && hand->ActiveSelf() != show) hand->SetActive(show);
}

// From one fighter to another of the same level (the lowest such pair), pressing at the start.
bool FirstPlayHintNew::MergeHint(float t) {
  eng::Camera* camera = eng::Camera::Main(GetWorld());
  if (!camera || !canvas) return false;
  MonsterNew* first = nullptr;
  MonsterNew* second = nullptr;
  const eng::World& world = GetWorld();
  world.ForEachWithTag("Monster", [&](eng::SceneObject& obj) {
    auto* m = obj.Get<MonsterNew>();
    if (!m || !m->interactable || (first && m->level >= first->level)) return;
    bool paired = false;  // the first other fighter of its level
    world.ForEachWithTag("Monster", [&](eng::SceneObject& other) {
      if (paired) return;
      auto* n = other.Get<MonsterNew>();
      if (n && n != m && n->interactable && n->level == m->level) {
        first = m;
        second = n;
        paired = true;
      }
    });
  });
  if (!first || !second) return false;
  const float scale = canvas->ScaleFactor();
  const float height = static_cast<float>(GetWorld().GetScreen().height);
  auto toCanvas = [&](glm::vec3 p) {
    const glm::vec2 px = camera->WorldToScreenPoint(p).px;
    return glm::vec2(px.x, height - px.y) / scale;
  };
  const glm::vec2 from = toCanvas(first->Object().Position() + kGrip);
  const glm::vec2 to = toCanvas(second->Object().Position() + kGrip);
  const float k = std::clamp(t / kSwipeSeconds, 0.f, 1.f);
  const float eased = k * k * (3.f - 2.f * k);
  Place(from + (to - from) * eased, t < kSwipeSeconds ? 1.f : 0.f);
  if (label) label->text = "Drag onto the same level!";
  return true;
}

// Over the first upgrade within reach, tapping.
bool FirstPlayHintNew::UpgradeHint(float t) {
  if (!canvas) return false;
  for (UpgradeButtonBase* up : upgrades) {
    if (!up || !up->CanAfford()) continue;
    const eng::Rect2 r = eng::UiScreenRect(up->Object());
    const float scale = canvas->ScaleFactor();
    const float height = static_cast<float>(GetWorld().GetScreen().height);
    const glm::vec2 centre{r.x + r.w * 0.5f, height - (r.y + r.h * 0.5f)};
    const float tap = std::sin(t * 2.f * 3.14159265f / (kSwipeSeconds + kRestSeconds) * 2.f);
    Place(centre / scale + glm::vec2(0.f, 20.f * std::max(tap, 0.f)), tap < 0.f ? 1.f : 0.f);
    if (label) label->text = "Upgrade!";
    return true;
  }
  return false;
}

void FirstPlayHintNew::Place(glm::vec2 canvasPoint, float press) {
  if (!hand) return;
  if (auto* r = hand->Get<eng::UiRect>()) {
    r->anchorMin = r->anchorMax = {0.f, 0.f};
    r->anchoredPosition = canvasPoint;
  }
  const float s = 1.f - 0.12f * press;  // pressed: a little smaller
  hand->SetLocalScale({s, s, 1.f});
  // The caption stays on screen: over a fighter at an edge it slides inwards from under the hand.
  if (!label || !canvas) return;
  if (auto* r = label->Object().Get<eng::UiRect>()) {
    constexpr float kMargin = 12.f;
    const float width = static_cast<float>(GetWorld().GetScreen().width) / canvas->ScaleFactor();
    const float half = s * r->sizeDelta.x * 0.5f + kMargin;  // in canvas units, as the hand is scaled
    const float lowest = half - canvasPoint.x;
    const float highest = width - half - canvasPoint.x;
    const float shift = lowest > highest ? width * 0.5f - canvasPoint.x : std::clamp(0.f, lowest, highest);
    r->anchoredPosition.x = shift / s;
  }
}
