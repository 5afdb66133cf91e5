#pragma once
// Leaves a battle before the fight starts. Shown on Battle (from the battle button or a collected
// win), hidden once the fight begins or ends;
// a click announces BattleCancel.
#include "Observer/SubjectNew.h"

class CancelButtonNew : public SubjectNew, public IObserverNew {
 public:
  SubjectNew* bf_btn = nullptr;     // the battle button (Battle)
  SubjectNew* btn_atk = nullptr;    // the attack button (Begin)
  SubjectNew* bf = nullptr;         // the battle field (WinBattle, LoseBattle)
  SubjectNew* winScreen = nullptr;  // Battle: the next fight after a win has its ready phase too

  void OnClick();
  bool Shown() const;

  void OnNotify(GameActionNew action) override;
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Show(bool on);
  bool subscribed_ = false;
};
