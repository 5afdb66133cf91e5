/*
 * Ties an enemy model's lifecycle to the shared fighter movement and turns named animation events
 * into hit effects and calls on the battle field.
 */
#include "EnemyMovementNew.h"

#include "BattleFieldNew.h"
#include "GameValuesNew.h"

void EnemyMovementNew::OnCreated() {
  Setup(*this, "Enemy");
}
void EnemyMovementNew::OnEnabled() {
  Subscribe(*this, true);
}
void EnemyMovementNew::OnDisabled() {
  Subscribe(*this, false);
}
void EnemyMovementNew::OnFirstRun() {
  if (GameValuesNew::values) enemyHit = GameValuesNew::values->enemyHit;
}
void EnemyMovementNew::OnFrame() {
  Walk(*this, "Ally");
}

void EnemyMovementNew::Attack() {
  HitEffect(*this, enemyHit);
  if (battleField) battleField->EnemyAttack();
}
void EnemyMovementNew::hit() {
  Attack();
}
void EnemyMovementNew::FinishHim() {
  if (battleField) battleField->EnemyFinish();
  HitEffect(*this, enemyHit);
}

// Any other name is ignored, so clips may carry events that this behaviour does not handle.
void EnemyMovementNew::OnAnimationEvent(const std::string& op) {
  if (op == "Attack")
    Attack();
  else if (op == "hit")
    hit();
  else if (op == "FinishHim")
    FinishHim();
}
