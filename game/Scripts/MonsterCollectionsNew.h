#pragma once
// The fighter tables (allies by level, enemies by ally level and tier) and the strongest level the player has
// reached. Announces CollectionReady when loaded.
#include <string>
#include <vector>

#include "Classes/CharacterNew.h"
#include "Observer/SubjectNew.h"

struct FighterTables;

class MonsterCollectionsNew : public SubjectNew {
 public:
  static MonsterCollectionsNew* instance;
  // Where the fighter tables are read from when the collection is created (empty: the game's data
  // folder); tests point it elsewhere.
  static inline std::string tablesDir;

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
  // An entry of the enemy table (1-based), kept within the table.
  const EnemyNew& Enemy(int entry) const;
  // The opponent of a battle for the strongest level reached (EnemyEntry).
  const EnemyNew& EnemyOfBattle(int battle) const;
  int AllyLevelCount() const { return static_cast<int>(allies.size()); }
  int EnemyCount() const { return static_cast<int>(enemies.size()); }
  // Reads the tables from tablesDir (the built-in ones, logged, when a file is missing or broken).
  void LoadTables();
  // The tables of a folder (empty: the game's data folder) as last read (read again when its files change),
  // and the lines the read logged.
  static const FighterTables& TablesOf(const std::string& dir, std::vector<std::string>* logLines = nullptr);

  void OnCreated() override;
};
