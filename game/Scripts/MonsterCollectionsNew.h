#pragma once
// The fighter tables (allies by level, enemies by battle) and the strongest level the player has
// reached. Announces CollectionReady when loaded.
#include <vector>

#include "Classes/CharacterNew.h"
#include "Observer/SubjectNew.h"

class MonsterCollectionsNew : public SubjectNew {
 public:
  static MonsterCollectionsNew* instance;

  std::vector<AllyNew> allies;
  std::vector<EnemyNew> enemies;
  int highestMonsterLevel = 1;
  const AllyNew* strongestMonster = nullptr;

  // Sets highestMonsterLevel (kept within the table), picks strongestMonster, announces
  // CollectionReady.
  void LoadCollection(int highest);
  // strongestMonster = allies[highestMonsterLevel - 1].
  void SetStrongestMonster();
  // The entry of an ally level, kept within the table.
  const AllyNew& Ally(int level) const;
  const EnemyNew& Enemy(int battle) const;

  void OnCreated() override;
  void OnDestroyed() override;
};
