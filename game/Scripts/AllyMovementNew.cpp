/*
 * Moves a fighter up to its opponent and turns named animation events into battle-field calls and
 * hit effects. The creation hook looks up the attack button and battle field, and the enable hook
 * subscribes to that button, so the lookup has to come first. A Begin notification clears stop,
 * after which Walk steps the fighter each frame until it is within one unit. Animation events do
 * not look at stop, so they act during the walk too.
 */
#include "AllyMovementNew.h"

#include <glm/geometric.hpp>

#include "AttackButtonNew.h"
#include "BattleFieldNew.h"
#include "GameValuesNew.h"
#include "scene/World.h"

namespace {

// Skips objects already marked destroyed, since the tag list may still hold them; null when no
// live one is left.
eng::SceneObject* FindLiveWithTag(eng::World& world, const char* tag) {
  for (auto* o : world.FindAllWithTag(tag))
    if (!o->IsDestroyed()) return o;
  return nullptr;
}

const char* OtherTag(const char* ownTag) {
  return std::string_view(ownTag) == "Ally" ? "Enemy" : "Ally";
}

}  // namespace

void FighterMovement::Setup(eng::Behaviour& self, const char* ownTag) {
  stop = true;
  self.Object().tag = ownTag;
  eng::World& w = self.GetWorld();
  if (auto* btn = w.FindWithTag("AttackBtn")) attackButton = btn->Get<AttackButtonNew>();
  if (auto* bf = w.Find("BattleField")) battleField = bf->Get<BattleFieldNew>();
  if (!attackButton)
    w.GetLog().Warning(std::string(ownTag) + " fighter: no attack button tagged \"AttackBtn\"");
  if (!battleField) w.GetLog().Warning(std::string(ownTag) + " fighter: no \"BattleField\"");
}

void FighterMovement::Subscribe(eng::Behaviour& /*self*/, bool on) {
  // The flag keeps adding and removing paired however often this is called. Without a button
  // nothing is recorded.
  if (!attackButton || subscribed_ == on) return;
  subscribed_ = on;
  if (on)
    attackButton->AddObserver(this);
  else
    attackButton->RemoveObserver(this);
}

void FighterMovement::OnNotify(GameActionNew action) {
  if (action == GameActionNew::Begin) stop = false;
}

void FighterMovement::Walk(eng::Behaviour& self, const char* targetTag) {
  if (stop) return;
  eng::SceneObject* other = FindLiveWithTag(self.GetWorld(), targetTag);
  if (!other) return;
  target = other;
  const glm::vec3 from = self.Object().Position();
  const glm::vec3 to = other->Position();
  const float dist = glm::distance(from, to);
  if (dist > 1.f) {
    const float step = speed * self.GetWorld().GetTime().deltaTime;
    // Dividing by dist gives a unit direction. At speed 0.4 a 0.5 s frame moves 0.2 units; a step
    // that would overshoot lands on the target.
    self.Object().SetPosition(step >= dist ? to : from + (to - from) / dist * step);
  } else {
    // Within reach, walking ends until the next Begin, even if the target moves away.
    stop = true;
  }
}

void FighterMovement::HitEffect(eng::Behaviour& self, const eng::TemplateRef& tpl) {
  eng::World& w = self.GetWorld();
  eng::SceneObject* t = FindLiveWithTag(w, OtherTag(self.Object().tag.c_str()));
  if (!t || !tpl) return;
  target = t;
  const eng::SceneObject* spot = t->ChildCount() > 3 ? t->Child(3) : t;
  auto& rng = w.GetRandom();
  const glm::vec3 r{rng.Range(-0.15f, 0.15f), 0.5f + rng.Range(-0.15f, 0.15f), rng.Range(-0.15f, 0.15f)};
  auto& fx = w.Instantiate(tpl, spot->Position() + r, self.Object().Rotation());
  SetGameLayerRecursive(fx, self.Object().layer);
}

void FighterMovement::KickEffect(eng::Behaviour& self, const eng::TemplateRef& tpl) {
  eng::World& w = self.GetWorld();
  eng::SceneObject* t = FindLiveWithTag(w, OtherTag(self.Object().tag.c_str()));
  if (!t || !tpl) return;
  target = t;
  auto& rng = w.GetRandom();
  const glm::vec3 r{rng.Range(-0.25f, 0.25f), 0.7f + rng.Range(-0.25f, 0.25f), rng.Range(-0.25f, 0.25f)};
  auto& fx = w.Instantiate(tpl, t->Position() + r, self.Object().Rotation());
  SetGameLayerRecursive(fx, self.Object().layer);
}

void AllyMovementNew::OnCreated() {
  Setup(*this, "Ally");
}
void AllyMovementNew::OnEnabled() {
  Subscribe(*this, true);
}
void AllyMovementNew::OnDisabled() {
  Subscribe(*this, false);
}
void AllyMovementNew::OnFirstRun() {
  if (GameValuesNew::values) allyHit = GameValuesNew::values->allyHit;
}
void AllyMovementNew::OnFrame() {
  Walk(*this, "Enemy");
}

void AllyMovementNew::Attack() {
  // The battle field is told first; the effect may still be skipped when no live target or
  // template is found.
  if (battleField) battleField->AllyPunch();
  HitEffect(*this, allyHit);
}
void AllyMovementNew::hit() {
  Attack();
}
void AllyMovementNew::AllyKick() {
  if (battleField) battleField->AllyKick();
  KickEffect(*this, allyHit);
}
void AllyMovementNew::FinishHim() {
  if (battleField) battleField->PlayerFinish();
  HitEffect(*this, allyHit);
}

void AllyMovementNew::OnAnimationEvent(const std::string& op) {
  // Names must match exactly, case included; an unknown name does nothing.
  if (op == "Attack")
    Attack();
  else if (op == "hit")
    hit();
  else if (op == "AllyKick")
    AllyKick();
  else if (op == "FinishHim")
    FinishHim();
}
