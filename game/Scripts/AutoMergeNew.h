#pragma once
// A timed boost: while mergeTimer runs it slides one fighter onto another of the same level and
// merges them, one pair at a time. Also counts down speedTimer (halves the spawn interval).
#include <string>

#include "scene/Behaviour.h"
#include "scene/Template.h"

namespace eng {
class AudioSource;
class SceneObject;
}  // namespace eng
class MonsterSpawnerNew;
class PlatformNew;

class AutoMergeNew : public eng::Behaviour {
 public:
  static AutoMergeNew* instance;

  MonsterSpawnerNew* spawner = nullptr;
  float autoMergeInterval = 2.f;
  float mergeTimer = 0.f;
  float speedTimer = 0.f;
  bool reachDestination = true;
  PlatformNew* platform1 = nullptr;
  PlatformNew* platform2 = nullptr;

  static std::string FormatTime(float t);
  void CheckSameLevel();

  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;
};
