#pragma once
// The bar that fills up to the next spawn: it remembers the game time of the last Spawn of its
// subject (the spawner) and fills over the spawner's current interval. Shows "FULL" while no
// platform is free.
#include <string>

#include "Observer/SubjectNew.h"

namespace eng {
class UiImage;
class UiText;
}  // namespace eng
class MonsterSpawnerNew;

class ProgressBarNew : public eng::Behaviour, public IObserverNew {
 public:
  MonsterSpawnerNew* subject = nullptr;
  eng::UiImage* fill = nullptr;
  eng::UiText* label = nullptr;

  float lastSpawnTime = 0.f;
  float Fill() const;

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  int labelSeconds_ = -2;
  std::string labelText_;
  bool subscribed_ = false;
};
