/*
 * Merges pairs of equal-level fighters by itself while a timer lasts. A check repeated each second
 * picks two platforms and clears reachDestination, which blocks further picks. Each frame then
 * slides the second platform's fighter towards the first's, and on arrival both are destroyed and
 * one merged fighter is placed on the first platform. If the pair stops being valid on the way,
 * DropPair returns it and reopens the search. The frame hook also counts down the merge and speed
 * timers and refreshes their labels and bars.
 */
#include "AutoMergeNew.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameValuesNew.h"
#include "MergeRule.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "PlatformNew.h"
#include "app/Numbers.h"
#include "audio/AudioSource.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

AutoMergeNew* AutoMergeNew::instance = nullptr;

namespace {

// The GLM constructor takes w first, so this is the identity rotation.
constexpr glm::quat kNoRotation{1.f, 0.f, 0.f, 0.f};
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
constexpr float kMaxShown = 5999999.f;  // keeps the whole seconds within an int

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 d = to - from;
  const float dist = glm::length(d);
  // Returns the target itself on the last step, so the arrival test in MergeStep sees a distance
  // of exactly 0. With 1 unit to go and steps of 0.25, the fourth call arrives.
  if (dist <= maxStep || dist == 0.f) return to;
  return from + d / dist * maxStep;
}

void ShowLabel(eng::UiText* text, bool shown, const std::string& value) {
  if (!text) return;
  // Switches the parent, so whatever surrounds the text goes with it; a text without a parent
  // switches itself.
  eng::SceneObject* holder = text->Object().Parent() ? text->Object().Parent() : &text->Object();
  holder->SetActive(shown);
  text->text = value;
}

}  // namespace

std::string AutoMergeNew::FormatTime(float t) {
  if (!std::isfinite(t) || t < 0.f) t = 0.f;
  // The cap gives "99999:59", well inside the buffer. An ordinary 65.9 becomes "01:05", as both
  // parts round down; NaN, infinite and negative times have already become 0.
  t = std::min(t, kMaxShown);
  const int minutes = eng::ToInt(t / 60.f, eng::Rounding::Down);
  const int seconds = eng::ToInt(std::fmod(t, 60.f), eng::Rounding::Down);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return buf;
}

void AutoMergeNew::OnFirstRun() {
  ClaimInstance(instance);
  auto& world = GetWorld();
  newMonsterCanvas = world.Find("NewMonsterUI");
  gameManager = world.Find("GameManager");
  if (!audioSource) audioSource = Object().Get<eng::AudioSource>();
  if (!spawner) spawner = MonsterSpawnerNew::instance;
  CallRepeating("CheckSameLevel", 1.f, 1.f, [this] { CheckSameLevel(); });
}

bool AutoMergeNew::PlaygroundShown() const {
  // With no playground UI assigned, the playground counts as shown, so timers and merging still
  // work.
  return !UIPlayground || UIPlayground->ActiveInHierarchy();
}

void AutoMergeNew::CheckSameLevel() {
  auto* values = GameValuesNew::values;
  // Nothing is picked while a pair is still sliding, while dragging is off, while the playground
  // is hidden or once the timer has run out.
  if (!reachDestination || !values || !values->draggable || !PlaygroundShown() || !(mergeTimer > 0.f)) return;
  struct Slot {
    PlatformNew* platform;
    MonsterNew* fighter;
  };
  std::vector<Slot> slots;
  for (auto* obj : GetWorld().FindAllWithTag("Platform")) {
    auto* p = obj->Get<PlatformNew>();
    MonsterNew* f = p ? p->Fighter() : nullptr;
    if (f && !f->beingDragged && f->interactable) slots.push_back({p, f});
  }
  // The first match wins, in the order the platforms were found. If levels 2, 3, 2 stand in that
  // order and level 2 can merge, the first platform becomes the destination and the third one's
  // fighter slides.
  for (const Slot& a : slots)
    for (const Slot& b : slots)
      if (a.platform->index != b.platform->index && a.fighter->level == b.fighter->level &&
          MergeRule::CanMerge(a.fighter->level)) {
        platform1 = a.platform;
        platform2 = b.platform;
        reachDestination = false;
        return;
      }
}

void AutoMergeNew::OnFrame() {
  auto* values = GameValuesNew::values;
  if (PlaygroundShown() && values && values->draggable) {
    const float dt = GetWorld().GetTime().deltaTime;
    mergeTimer -= dt;
    speedTimer -= dt;
  }
  // Written as a negated test so that NaN is reset to 0 as well as negative values.
  if (!(mergeTimer > 0.f)) mergeTimer = 0.f;
  if (!(speedTimer > 0.f)) speedTimer = 0.f;
  mergeShown = mergeTimer > 0.f;
  speedShown = speedTimer > 0.f;
  // The labels change once a second: format only then.
  if (const int whole = eng::ToInt(std::min(mergeTimer, kMaxShown)); whole != mergeTextSecond_) {
    mergeTextSecond_ = whole;
    mergeTimeText = FormatTime(mergeTimer);
  }
  if (const int whole = eng::ToInt(std::min(speedTimer, kMaxShown)); whole != speedTextSecond_) {
    speedTextSecond_ = whole;
    speedTimeText = FormatTime(speedTimer);
  }
  mergeFill = mergeTimer / kFullBar;
  speedFill = speedTimer / kFullBar;
  ShowLabel(mergeText, mergeShown, mergeTimeText);
  ShowLabel(speedText, speedShown, speedTimeText);
  if (mergeImage) mergeImage->SetFillAmount(mergeFill);
  if (speedImage) speedImage->SetFillAmount(speedFill);
  // Outside the timer condition on purpose: a pair already picked still finishes its slide after
  // the timer reaches 0 or the playground is hidden.
  MergeStep();
}

void AutoMergeNew::DropPair() {
  // Hands the fighters back as they were: on their platforms and interactable.
  if (platform2)
    if (MonsterNew* f2 = platform2->Fighter()) {
      // Only this fighter was moved by the slide; the first one needs just its marker and
      // interactable flag reset.
      f2->Object().SetPosition(platform2->Object().Position());
      f2->interactable = true;
    }
  if (platform1)
    if (MonsterNew* f1 = platform1->Fighter()) {
      if (f1->Object().ChildCount() > MonsterNew::kMergeMarker)
        f1->Object().Child(MonsterNew::kMergeMarker)->SetActive(false);
      f1->interactable = true;
    }
  platform1 = platform2 = nullptr;
  reachDestination = true;
}

void AutoMergeNew::MergeStep() {
  if (!platform1 || !platform2) return;
  MonsterNew* f1 = platform1->Fighter();
  MonsterNew* f2 = platform2->Fighter();
  if (!f1 || !f2) {  // a platform lost its fighter: the pair is over
    DropPair();
    return;
  }
  // The pair is only good while it is still two free fighters of one level that can merge.
  if (f1 == f2 || f1->level != f2->level || !MergeRule::CanMerge(f1->level) || f1->beingDragged ||
      f2->beingDragged) {
    DropPair();
    return;
  }
  const glm::vec3 target = f1->Object().Position();
  const glm::vec3 next =
      MoveTowards(f2->Object().Position(), target, kSlideSpeed * GetWorld().GetTime().deltaTime);
  f2->Object().SetPosition(next);
  if (f1->Object().ChildCount() > MonsterNew::kMergeMarker)
    f1->Object().Child(MonsterNew::kMergeMarker)->SetActive(true);
  // Also keeps both out of the slots that CheckSameLevel collects; DropPair undoes it if the merge
  // is called off.
  f1->interactable = false;
  f2->interactable = false;
  if (glm::distance(next, target) < 1e-5f) {
    reachDestination = true;
    CompleteMerge();
  }
}

void AutoMergeNew::CompleteMerge() {
  auto& world = GetWorld();
  auto* coll = MonsterCollectionsNew::instance;
  auto* values = GameValuesNew::values;
  MonsterNew* f1 = platform1->Fighter();
  MonsterNew* f2 = platform2->Fighter();
  const int oldLevel = f1->level;
  // Only the second platform becomes free; the first stays occupied because the merged fighter
  // takes its place.
  if (spawner) std::erase(spawner->occupiedPositions, platform2->index);
  world.Destroy(&f1->Object());
  world.Destroy(&f2->Object());
  const AllyNew entry = coll->allies[static_cast<size_t>(oldLevel)];
  // The callback captures locals by reference and reads platform1, so it has to run before this
  // call returns and the pair is cleared below.
  MergeRule::Complete(world, entry, MergeRule::By::Auto, newMonsterCanvas, spawner, [&] {
    eng::SceneObject& place = platform1->Object();
    // The fighter template set here has priority over the spawner's; if neither is set, the empty
    // one leads to the error below.
    const eng::TemplateRef& tpl = monster ? monster : (spawner ? spawner->monster : monster);
    if (!tpl) {
      world.GetLog().Error("AutoMergeNew: no fighter template");
    } else {
      eng::SceneObject& fighter = world.Instantiate(tpl, place.Position(), kNoRotation);
      fighter.SetParent(&place, true);
      const glm::vec3 modelAt = place.Position() + glm::vec3(0.f, 0.f, -0.25f);
      if (modelTemplate) {
        eng::SceneObject& model = world.Instantiate(modelTemplate(entry), modelAt, kNoRotation);
        // Multiplying on the left applies the half turn about the world's up axis after the
        // model's own rotation.
        model.SetRotation(glm::angleAxis(glm::pi<float>(), kUp) * model.Rotation());
        model.SetParent(&fighter, true);
      }
      if (auto* m = fighter.Get<MonsterNew>()) {
        m->body = entry;
        m->level = entry.level;
        m->interactable = true;
      }
      if (vfx_Merge) world.Instantiate(vfx_Merge, modelAt + kUp * 0.1f, kNoRotation);
    }
    // Plays even when no template was found, since it stands outside that branch.
    if (values) values->PlaySoundNew(audioSource);
  });
  // The pair is done: left set, a fighter dropped later on platform2 would slide onto platform1.
  platform1 = platform2 = nullptr;
}
