#pragma once
// The attack button (tagged "AttackBtn"): pressed once per fight, it counts down 3-2-1, announces
// Begin, and then announces Attack every 0.5 s until the battle is won, lost or cancelled.
#include <memory>

#include "Observer/SubjectNew.h"
#include "time/Task.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
class SceneObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace eng

class AttackButtonNew : public SubjectNew, public IObserverNew {
 public:
  SubjectNew* battlefield = nullptr;
  SubjectNew* cancelButton = nullptr;
  SubjectNew* winScreen = nullptr;
  eng::SceneObject* BattleCanvas = nullptr;
  std::shared_ptr<eng::AudioClip> fightSound;
  eng::SceneObject* TapTapButton = nullptr;
  eng::UiText* text = nullptr;
  eng::UiButton* button = nullptr;
  bool battleWin = false, cancel = false, battleLose = false, isFighting = false, starting = false;
  eng::AudioSource* audioSource = nullptr;
  eng::Animator* animator = nullptr;
  eng::UiText* countdownText = nullptr;
  eng::UiImage* Circle = nullptr;

  void OnClick();
  // The countdown or the attack loop is running (a press now is ignored).
  bool Running() const { return running_; }

  void OnNotify(GameActionNew action) override;
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Restore();
  eng::Task Begin();
  eng::Task Attack();
  eng::Task FightCor();
  bool subscribed_ = false;
  bool running_ = false;
};
