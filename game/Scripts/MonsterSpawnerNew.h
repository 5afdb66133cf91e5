#pragma once
// Owns the playground's 16 platform slots: timed spawns, first play, rebuilding the field from the
// saved list, and the list of occupied slots.
#include <vector>

#include "Observer/SubjectNew.h"
#include "scene/Template.h"

namespace eng {
class AudioSource;
class SceneObject;
}  // namespace eng

class MonsterSpawnerNew : public SubjectNew {
 public:
  static MonsterSpawnerNew* instance;

  std::vector<int> occupiedPositions;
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

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Spawn();
};
