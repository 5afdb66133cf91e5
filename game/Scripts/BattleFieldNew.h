#pragma once
// Runs one battle between the player's strongest fighter and the enemy of the current battle: places
// both models in the arena, holds both hit-point pools, turns tapping into a power gauge and a damage
// bonus, applies damage when the fight clips strike, decides the winner and plays the finishing slow
// motion and zoom. Lives on "BattleField".
#include <functional>
#include <memory>
#include <string>

#include "Classes/CharacterNew.h"
#include "FighterLook.h"
#include "Observer/SubjectNew.h"
#include "scene/Template.h"
#include "time/Task.h"

namespace eng {
class AnimatorController;
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng

class BattleFieldNew : public SubjectNew, public IObserverNew {
 public:
  static BattleFieldNew* instance;

  int adsPressed = 0;
  eng::SceneObject* canvas = nullptr;
  bool battleOn = false;
  SubjectNew* battleButton = nullptr;
  SubjectNew* attackButton = nullptr;
  SubjectNew* winScreen = nullptr;
  eng::SceneObject* flame = nullptr;
  eng::SceneObject* taptap = nullptr;
  eng::SceneObject* allyField = nullptr;
  eng::SceneObject* enemyField = nullptr;
  eng::AudioSource* fightSound = nullptr;
  std::shared_ptr<eng::AudioClip> dam, da;
  std::shared_ptr<const eng::AnimatorController> animDanhNhau;
  float enemyHp = 0, allyHp = 0, maxEnemy = 0, maxAlly = 0;
  AllyNew ally;
  EnemyNew enemy;
  std::shared_ptr<eng::AudioClip> winClip, loseClip;
  eng::Camera* battleCam = nullptr;
  eng::AudioSource* audioSource = nullptr;
  bool finish = false;
  bool enemyAttack = false;
  int winStreak = 0;
  eng::UiImage* Power = nullptr;
  eng::TemplateRef charge;
  eng::UiImage* enemyImage = nullptr;
  eng::UiImage* playerImage = nullptr;
  eng::UiText* playerAtk = nullptr;
  eng::UiText* playerSpeed = nullptr;
  eng::UiText* enemyAtk = nullptr;
  eng::UiText* enemySpeed = nullptr;
  float enemyStrength = 0, playerStrength = 0;
  float bonus = 1;

  // The model template of a fighter record (the scene sets it to the fighter models).
  ModelTemplateFactory modelTemplate;

  void TapTap();
  void AllyPunch();
  void AllyKick();
  void EnemyAttack();
  void PlayerFinish();
  void EnemyFinish();
  void MakeModel(const AllyNew& allyData, const EnemyNew& enemyData);
  void UpdateAnimation(int state);

  // The model placed on spot 0 (ally) or 1 (enemy): the spot's child 1, skipping one being destroyed.
  eng::SceneObject* Model(int spot) const;
  float Fill() const;
  void SetFill(float fill);

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void SetUpBattle();
  void GetMonsters();
  void Spawn(const eng::TemplateRef& tpl, eng::SceneObject* at);
  void PlayFight(const std::shared_ptr<eng::AudioClip>& clip);
  void Notify(GameActionNew a) { NotifyObserver(a); }
  void CheckSpeed();
  void SetFlames();
  void StartSlowMotion();
  eng::Animator* AnimatorOf(int spot) const;
  eng::Task CongDonDame();
  eng::Task ZoomIn();
  eng::Task Zoomout();
  eng::Task ResetTimeScaleCor();
  eng::Task WinCor();
  eng::Task LoseCor();

  bool subscribed_ = false;
  bool finishPlayed_ = false;  // the finishing event already ran for this battle
  bool slowMotion_ = false;    // the time scale is lowered and waits for its reset
};

// Sets `layer` on obj and every descendant.
void SetGameLayerRecursive(eng::SceneObject& obj, int layer);
