#pragma once
// Put on the ally's model by the battle field: walks towards the enemy after Begin and turns the fight
// clips' striking frames into damage and hit effects.
#include <string>

#include "Observer/SubjectNew.h"
#include "anim/Animator.h"
#include "scene/Template.h"

class BattleFieldNew;

namespace eng {
class SceneObject;
}

// Shared by both fighters: the walk-in and the hit effects.
class FighterMovement : public IObserverNew, public eng::AnimationEventReceiver {
 public:
  eng::SceneObject* target = nullptr;
  float speed = 0.4f;
  SubjectNew* attackButton = nullptr;
  BattleFieldNew* battleField = nullptr;
  bool stop = true;

  void OnNotify(GameActionNew action) override;

 protected:
  void Setup(eng::Behaviour& self, const char* ownTag);
  void Subscribe(eng::Behaviour& self, bool on);
  void Walk(eng::Behaviour& self, const char* targetTag);
  // An instance of `tpl` at the target's child 3 plus (r, 0.5 + r, r), r in -0.15..0.15.
  void HitEffect(eng::Behaviour& self, const eng::TemplateRef& tpl);
  // An instance of `tpl` at the target plus (r, 0.7 + r, r), r in -0.25..0.25.
  void KickEffect(eng::Behaviour& self, const eng::TemplateRef& tpl);

 private:
  bool subscribed_ = false;
};

class AllyMovementNew : public SubjectNew, public FighterMovement {
 public:
  SubjectNew* winScreen = nullptr;
  eng::TemplateRef allyHit;

  void Attack();
  void hit();
  void AllyKick();
  void FinishHim();
  void OnAnimationEvent(const std::string& op) override;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;
  void OnFrame() override;
};
