/*
 * Shows at most one screen at a time and keeps the mini-game unlock flags in the store. OnFrame
 * drives the unlocking from the countdown in the game values, and Relock reverses it. open_
 * records which screen is up; Open and Close change it together with the panel's active state,
 * then tell ScreenOwner.
 */
#include "UiManagerMainNew.h"

#include <algorithm>
#include <string>

#include "GameValuesNew.h"
#include "ScreenOwner.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"

UiManagerMainNew* UiManagerMainNew::instance = nullptr;

void UiManagerMainNew::OnCreated() {
  ClaimInstance(instance);
}

bool UiManagerMainNew::IsUnlocked(int game) const {
  if (game < 1 || game > 3) return false;
  eng::World& world = GetWorld();
  // Built once per thread and reused by later calls. The index is game - 1, so the range check has
  // to come first.
  thread_local eng::StoreReading unlocked[3] = {eng::StoreReading(kUnlockKeys[0]),
                                                eng::StoreReading(kUnlockKeys[1]),
                                                eng::StoreReading(kUnlockKeys[2])};
  return world.HasStore() && unlocked[game - 1].Int(world.GetStore(), 0) == 1;
}

float UiManagerMainNew::TimeToMiniGame() const {
  if (IsUnlocked(1)) return 0.f;
  const GameValuesNew* values = GameValuesNew::InWorld(GetWorld(), GameValuesNew::values);
  // A countdown that has run past 0, say to -0.2, reads as 0.
  return values ? std::max(values->timeToMiniGame, 0.f) : 0.f;
}

void UiManagerMainNew::Unlock(int game) {
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  world.GetStore().SetInt(kUnlockKeys[game - 1], 1);
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("Mini-game unlock not saved: ") + e.what());
  }
  world.GetLog().Info("Mini-game " + std::to_string(game) + " unlocked");
}

void UiManagerMainNew::Relock(float seconds) {
  eng::World& world = GetWorld();
  // Without a new countdown, OnFrame would find game 1 locked at 0 seconds and unlock it again on
  // the next frame.
  if (GameValuesNew* values = GameValuesNew::InWorld(world, GameValuesNew::values))
    values->timeToMiniGame = seconds;
  if (!world.HasStore()) return;
  world.GetStore().SetInt(kUnlockKeys[0], 0);
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("Mini-game lock not saved: ") + e.what());
  }
}

void UiManagerMainNew::OnFrame() {
  const GameValuesNew* values = GameValuesNew::InWorld(GetWorld(), GameValuesNew::values);
  if (values && !IsUnlocked(1) && values->timeToMiniGame <= 0) Unlock(1);
  // A screen closed by something else (a scene part hiding it) no longer holds the playground.
  if (open_ && !open_->ActiveSelf()) Close();
}

void UiManagerMainNew::Open(eng::SceneObject* panel) {
  if (!panel || open_ == panel) return;
  // The old panel is hidden first, so a switch reaches ScreenOwner twice.
  if (open_) Close();
  panel->SetActive(true);
  open_ = panel;
  ScreenOwner::Changed(GetWorld());
}

bool UiManagerMainNew::OpenMiniGame() {
  if (!IsUnlocked(1)) return false;
  Open(miniGamePanel);
  // Open ignores a null panel; with nothing open, the comparison alone would then be true.
  return open_ == miniGamePanel && miniGamePanel;
}

void UiManagerMainNew::Close() {
  if (!open_) return;
  open_->SetActive(false);
  open_ = nullptr;
  ScreenOwner::Changed(GetWorld());
}
