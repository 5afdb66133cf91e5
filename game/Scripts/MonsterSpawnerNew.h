#pragma once
// Owns the playground's 16 platform slots: timed spawns, first play, rebuilding the field from the
// saved list, and the list of occupied slots.
#include <string>
#include <vector>

#include "Observer/SubjectNew.h"
#include "scene/Template.h"

namespace eng {
class AudioSource;
class SceneObject;
}  // namespace eng
class PlatformNew;

class MonsterSpawnerNew : public SubjectNew {
 public:
  // The spawner of the running playground; cleared when it goes (also with its world).
  static MonsterSpawnerNew* instance;

  std::vector<int> occupiedPositions;
  // Bumped whenever a fighter is placed or the occupied slots are mapped again (a merge, a move, a
  // swap): the save watches it instead of reading the field every frame.
  unsigned fieldChanges = 0;
  std::vector<eng::SceneObject*> spawnPositions;
  eng::TemplateRef monster;
  eng::TemplateRef spawnEffect;
  int speedLevel = 1, monsterLevel = 1;
  float speed = 6.f;
  eng::AudioSource* audioSource = nullptr;
  float previousTime = 0.f;

  void FirstPlay();
  void LoadMap(const std::vector<int>& list);
  void Remap();
  int GetMonsterLevel(int position) const;

  // 7 - 0.1^(speedLevel - 1) seconds, halved while the speed boost runs.
  static float SpawnInterval(int speedLevel, bool boosted);
  // The offline earnings of a loaded game. Shows nothing yet; it settles at most once per spawner,
  // so a second load can never pay the same absence twice.
  void ShowOfflineEarning(const std::string& lastLogin, const std::vector<int>& monstersOnField);
  bool OfflineEarningSettled() const { return offlineEarningSettled_; }

  // The platform of a slot, or null.
  PlatformNew* PlatformOf(int slot) const;

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Spawn();
  eng::SceneObject* PlaceFighter(int slot);

  bool offlineEarningSettled_ = false;
};
