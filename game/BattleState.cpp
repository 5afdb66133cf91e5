/*
 * Copies the battle field's figures into a snapshot by value, so the result does not depend on the
 * field living on.
 */
#include "BattleState.h"

#include "BattleFieldNew.h"
#include "scene/World.h"

namespace game {

BattleSnapshot ReadBattle(eng::World& world) {
  BattleSnapshot s;
  const BattleFieldNew* bf = world.FindBehaviour<BattleFieldNew>();
  if (!bf) return s;
  s.allyHp = bf->allyHp;
  s.enemyHp = bf->enemyHp;
  s.finish = bf->finish;
  s.winStreak = bf->winStreak;
  s.fill = bf->Fill();
  s.bonus = bf->bonus;
  return s;
}

}  // namespace game
