#pragma once
// The two hit-point bars of the battle screen. Child 0 is the ally panel, child 1 the enemy panel; in
// each, child 0 is the bar image, child 1 the name, child 2 the hit-point text. Bars only move down,
// by dropSpeed per frame, towards the fill the last hit left.
#include <string>

#include "Observer/SubjectNew.h"
#include "scene/Behaviour.h"

class BattleFieldNew;

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

class HPNew : public eng::Behaviour, public IObserverNew {
 public:
  SubjectNew* winScreen = nullptr;
  SubjectNew* cancelButton = nullptr;
  SubjectNew* attackButton = nullptr;
  BattleFieldNew* bf = nullptr;
  float dropSpeed = 0.05f;
  eng::UiImage* enemyHp = nullptr;
  eng::UiImage* allyHp = nullptr;
  float newAllyFillAmount = 1, newEnemyFillAmount = 1;
  eng::UiText* allyHpText = nullptr;
  eng::UiText* allyName = nullptr;
  eng::UiText* enemyName = nullptr;
  eng::UiText* enemyHpText = nullptr;

  // "12/40": the hit points truncated ("0" when negative), then the starting hit points in a float's
  // general form (7 significant digits: "4520000", "4.52E+07").
  static std::string HpText(float hp, float maxHp);

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Full();
  void Subscribe(bool on);
  bool subscribed_ = false;
};
