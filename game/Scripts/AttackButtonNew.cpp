/*
 * Runs the timeline of one fight from a button press. OnClick starts two tasks side by side: a
 * sound delayed by 3 s, and the countdown, which announces Begin at 3 s and starts the attack loop
 * 0.8 s later. Notifications from the battle field, cancel button and win screen set flags that
 * the loop polls to know when to end. Meanwhile running_ turns further presses away.
 */
#include "AttackButtonNew.h"

#include "GameValuesNew.h"
#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "scene/World.h"
#include "time/ScopeGuard.h"
#include "tween/Tweens.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace {
void SetImage(eng::SceneObject& obj, bool on) {
  if (auto* img = obj.Get<eng::UiImage>()) img->SetEnabled(on);
}
void SetChildren(eng::SceneObject& obj, bool on) {
  for (auto* c : obj.Children()) c->SetActive(on);
}
}  // namespace

void AttackButtonNew::OnCreated() {
  if (Object().ChildCount() > 0) text = Object().Child(0)->Get<eng::UiText>();
  button = Object().Get<eng::UiButton>();
  audioSource = Object().Get<eng::AudioSource>();
  animator = Object().Get<eng::Animator>();
  if (button) button->onClick.AddListener([this] { OnClick(); });
}

void AttackButtonNew::Restore() {
  SetImage(Object(), true);
  SetChildren(Object(), true);
  // Comes after SetChildren, which would switch it back on if it is one of the children.
  if (TapTapButton) TapTapButton->SetActive(false);
}

void AttackButtonNew::OnEnabled() {
  battleLose = battleWin = cancel = false;
  running_ = isFighting = starting = false;
  Restore();
  if (text) text->text = "Attack!";
  if (!subscribed_) {
    subscribed_ = true;
    for (auto* s : {battlefield, cancelButton, winScreen})
      if (s) s->AddObserver(this);
  }
}

void AttackButtonNew::OnDisabled() {
  if (subscribed_) {
    subscribed_ = false;
    // Uses the same three pointers as OnEnabled, so they must not be reassigned while subscribed.
    for (auto* s : {battlefield, cancelButton, winScreen})
      if (s) s->RemoveObserver(this);
  }
}

void AttackButtonNew::OnClick() {
  if (running_) return;  // one press per fight
  running_ = true;
  if (cancelButton) {
    SetImage(cancelButton->Object(), false);
    if (auto* b = cancelButton->Object().Get<eng::UiButton>()) b->SetEnabled(false);
  }
  StartTask(FightCor());
  StartTask(Begin());
}

void AttackButtonNew::OnNotify(GameActionNew action) {
  switch (action) {
    case GameActionNew::Battle:
      // A new fight: the flags of the last one go (a loss or cancel must not end the next loop).
      battleWin = battleLose = cancel = false;
      // A loop that is running, or due within the 0.8 s after Begin, keeps the lock, so no second
      // loop can start beside it.
      if (!isFighting && !starting) running_ = false;
      Restore();
      break;
    case GameActionNew::WinBattle:
      battleWin = true;
      battleLose = false;
      break;
    case GameActionNew::LoseBattle:
      battleLose = true;
      break;
    case GameActionNew::BattleCancel:
      battleWin = false;
      cancel = true;
      break;
    default:
      break;
  }
}

eng::Task AttackButtonNew::Begin() {
  // However the countdown ends (done, or stopped with the button), no start is left pending, and a
  // press that never reached the fight is given back.
  eng::ScopeGuard end([this] {
    starting = false;
    // At a normal end this depends on Attack having already set isFighting; otherwise the press
    // would be released as the loop starts.
    if (!isFighting) running_ = false;
  });
  if (TapTapButton) {
    TapTapButton->SetActive(true);
    if (TapTapButton->ChildCount() > 0) TapTapButton->Child(0)->SetActive(true);
  }
  SetImage(Object(), false);
  if (Circle) {
    Circle->SetEnabled(true);
    Circle->SetFillAmount(1.f);
    // Empties over the same 3 s as the three one-second steps below, so circle and number finish
    // together.
    eng::InstallTweens(GetWorld()).Fill(*Circle, 0.f, 3.f).SetEase(eng::Ease::Linear);
  }
  SetChildren(Object(), false);
  for (int i = 3; i > 0; --i) {
    if (countdownText) countdownText->text = std::to_string(i);
    co_await eng::WaitSeconds(1.f);
  }
  if (TapTapButton && TapTapButton->ChildCount() > 0) TapTapButton->Child(0)->SetActive(false);
  if (countdownText) countdownText->text = "Fight!";
  NotifyObserver(GameActionNew::Begin);
  starting = true;
  co_await eng::WaitSeconds(0.8f);
  StartTask(Attack());
  if (countdownText) countdownText->text = "";
  if (Circle) {
    Circle->SetFillAmount(1.f);
    Circle->SetEnabled(false);
  }
}

eng::Task AttackButtonNew::Attack() {
  isFighting = true;
  eng::ScopeGuard end([this] { isFighting = running_ = false; });  // also when stopped mid-fight
  // Tested before each announcement: with Attack sent at 0 and 0.5 s and a win at 0.7 s, the loop
  // wakes at 1.0 s and leaves without a third.
  while (!battleWin && !cancel && !battleLose) {
    NotifyObserver(GameActionNew::Attack);
    co_await eng::WaitSeconds(0.5f);
  }
}

eng::Task AttackButtonNew::FightCor() {
  co_await eng::WaitSeconds(3.f);
  if (audioSource && GameValuesNew::values) GameValuesNew::values->PlaySoundNew(audioSource, fightSound);
}
