#pragma once
// Put on the enemy's model by the battle field: walks towards the ally after Begin and turns the fight
// clips' striking frames into hit effects and damage.
#include "AllyMovementNew.h"

class EnemyMovementNew : public eng::Behaviour, public FighterMovement {
 public:
  eng::TemplateRef enemyHit;
  bool effect = true;

  void Attack();
  void hit();
  void FinishHim();
  void OnAnimationEvent(const std::string& op) override;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;
  void OnFrame() override;
};
