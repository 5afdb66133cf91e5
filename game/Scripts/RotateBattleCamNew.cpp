/*
 * Turns the pointer's movement into a swipe and rotates its object by it. OnFrame runs ReadSwipe
 * before Turn, so the turn uses this frame's movement; ReadSwipe also runs while turning is not
 * allowed, which keeps last_ current. OnCreated records the rotation that the resets go back to.
 */
#include "RotateBattleCamNew.h"

#include <algorithm>
#include <cmath>

#include "AllyMovementNew.h"
#include "GameValuesNew.h"
#include "ScreenOwner.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiRect.h"

namespace {
float Wrap360(float a) {
  // fmod keeps the sign of its input: -30 stays -30 and the next line makes it 330.
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  return a;
}
}  // namespace

void RotateBattleCamNew::OnCreated() {
  originalRotation = Object().EulerAngles();
}

void RotateBattleCamNew::OnEnabled() {
  if (auto* ally = GetWorld().FindBehaviour<AllyMovementNew>()) target = &ally->Object();
  if (!subscribed_ && winScreen) winScreen->AddObserver(this);
  subscribed_ = winScreen != nullptr;
}

void RotateBattleCamNew::OnDisabled() {
  Object().SetEulerAngles(originalRotation);
  if (subscribed_ && winScreen) winScreen->RemoveObserver(this);
  subscribed_ = false;
  swiping_ = false;
}

void RotateBattleCamNew::OnNotify(GameActionNew action) {
  if (action == GameActionNew::Battle) Object().SetEulerAngles(originalRotation);
}

void RotateBattleCamNew::ReadSwipe() {
  const eng::Input& in = GetWorld().GetInput();
  swipe_ = {0.f, 0.f};
  const glm::vec2 p = in.PointerPosition();
  if (in.PointerDown()) swiping_ = !swipeArea || swipeArea->ContainsScreenPoint(p);
  if (!in.PointerHeld() && !in.PointerDown()) swiping_ = false;
  // The press frame gives no swipe, since last_ still holds the pointer's place from before the
  // press.
  if (swiping_ && !in.PointerDown()) swipe_ = {p.x - last_.x, last_.y - p.y};  // y up
  last_ = p;
}

void RotateBattleCamNew::Turn(glm::vec2 d, float dt) {
  // Movement of 5 pixels or less on an axis is ignored; 10 pixels in a 0.02 s frame turn the rig
  // by 1.4.
  if (d.x > 5 || d.x < -5) Object().Rotate({0.f, d.x * 7.f * dt, 0.f});
  if (d.y > 5 || d.y < -5) Object().Rotate({0.f, 0.f, d.y * 7.f * dt});
  glm::vec3 e = Object().EulerAngles();
  e.x = 0;
  e.z = Wrap360(e.z);
  // After wrapping, a small tilt below zero is a large angle: -10 becomes 350 and is set to 0,
  // while 60 is cut to 50.
  if (e.z > 230)
    e.z = 0;
  else if (e.z > 50)
    e.z = 50;
  e.y = std::clamp(Wrap360(e.y), 135.f, 225.f);
  Object().SetEulerAngles(e);
}

void RotateBattleCamNew::OnFrame() {
  // The camera listens only while its battle screen shows, and every battle opens at the start view.
  const bool shown = !swipeArea || swipeArea->Object().ActiveInHierarchy();
  if (shown && !shown_) Object().SetEulerAngles(originalRotation);
  shown_ = shown;
  if (!shown) {
    swiping_ = false;
    swipe_ = {0.f, 0.f};
    return;
  }
  ReadSwipe();
  // Before the fight and with nothing over the battle screen (`draggable` where there is no owner).
  ScreenOwner* screens = ScreenOwner::In(GetWorld());
  const bool ready =
      screens ? screens->BattleReady() : GameValuesNew::values && GameValuesNew::values->draggable;
  if (!ready) return;
  Turn(swipe_, GetWorld().GetTime().deltaTime);
}
