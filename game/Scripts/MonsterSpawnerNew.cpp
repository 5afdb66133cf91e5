#include "MonsterSpawnerNew.h"

#include <algorithm>
#include <cmath>

#include "AutoMergeNew.h"
#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "OfflineRewardManager.h"
#include "PlatformNew.h"
#include "app/Text.h"
#include "audio/AudioSource.h"
#include "scene/World.h"

MonsterSpawnerNew* MonsterSpawnerNew::instance = nullptr;

namespace {
constexpr int kFirstPlaySlots[] = {4, 7, 9};
}

void MonsterSpawnerNew::OnCreated() {
  ClaimInstance(instance);
}

void MonsterSpawnerNew::OnFirstRun() {
  ClaimInstance(instance);
  if (auto* values = GameValuesNew::values) {
    speedLevel = values->speedLevel;
    monsterLevel = values->monsterLevel;
  }
  if (!audioSource) audioSource = Object().Get<eng::AudioSource>();
  previousTime = GetWorld().GetTime().time;
}

float MonsterSpawnerNew::SpawnInterval(int level, bool boosted) {
  // 6 s at speed level 1, then 10% shorter per level, never under 1 s. (The old rule,
  // 7 - 0.1^(level-1), gave 6, 6.9, 6.99 s: every speed upgrade bought made spawns slower.)
  float interval = std::max(1.f, 6.f * std::pow(0.9f, static_cast<float>(level - 1)));
  // Our own rule for the speed boost (speedTimer of the auto merge): spawns come twice as often.
  if (boosted) interval *= 0.5f;
  return interval;
}

void MonsterSpawnerNew::OnFrame() {
  if (auto* values = GameValuesNew::values) {
    speedLevel = values->speedLevel;
    monsterLevel = values->monsterLevel;
  }
  const bool boosted = AutoMergeNew::instance && AutoMergeNew::instance->speedTimer > 0.f;
  speed = SpawnInterval(speedLevel, boosted);
  Spawn();
}

PlatformNew* MonsterSpawnerNew::PlatformOf(int slot) const {
  for (auto* obj : GetWorld().FindAllWithTag("Platform"))
    if (auto* p = obj->Get<PlatformNew>(); p && p->index == slot) return p;
  return nullptr;
}

eng::SceneObject* MonsterSpawnerNew::PlaceFighter(int slot) {
  ++fieldChanges;
  auto& world = GetWorld();
  if (!monster) {
    world.GetLog().Error("MonsterSpawnerNew: no fighter template");
    return nullptr;
  }
  if (slot < 0 || slot >= static_cast<int>(spawnPositions.size()) || !spawnPositions[slot]) {
    world.GetLog().Warning("MonsterSpawnerNew: slot " + std::to_string(slot) + " has no spawn position");
    return nullptr;
  }
  return &world.Instantiate(monster, spawnPositions[slot]->Position(), glm::quat(1.f, 0.f, 0.f, 0.f));
}

void MonsterSpawnerNew::Spawn() {
  auto& world = GetWorld();
  const float now = world.GetTime().time;
  if (!(speed < now - previousTime)) return;
  previousTime = now;  // also when the field is full: a full field restarts the interval

  // The draw ends when no slot is free, however many spawn positions the scene holds.
  const int slots = static_cast<int>(spawnPositions.size());
  auto occupied = [&](int s) {
    return std::find(occupiedPositions.begin(), occupiedPositions.end(), s) != occupiedPositions.end();
  };
  bool anyFree = false;
  for (int s = 0; s < slots && !anyFree; ++s) anyFree = !occupied(s);
  if (!anyFree) return;
  int slot = world.GetRandom().Range(0, slots);
  while (occupied(slot)) slot = world.GetRandom().Range(0, slots);

  eng::SceneObject* fighter = PlaceFighter(slot);
  if (!fighter) return;
  occupiedPositions.push_back(slot);
  NotifyObserver(GameActionNew::Spawn);
  if (auto* platform = PlatformOf(slot)) fighter->SetParent(&platform->Object(), true);
  if (spawnEffect) world.Instantiate(spawnEffect, fighter->Position(), glm::quat(1.f, 0.f, 0.f, 0.f));
  if (auto* values = GameValuesNew::values) values->PlaySoundNew(audioSource);
}

void MonsterSpawnerNew::FirstPlay() {
  occupiedPositions.assign(std::begin(kFirstPlaySlots), std::end(kFirstPlaySlots));
  for (auto* obj : GetWorld().FindAllWithTag("Platform")) {
    auto* platform = obj->Get<PlatformNew>();
    if (!platform || std::find(std::begin(kFirstPlaySlots), std::end(kFirstPlaySlots), platform->index) ==
                         std::end(kFirstPlaySlots))
      continue;
    if (eng::SceneObject* fighter = PlaceFighter(platform->index)) {
      fighter->SetParent(obj, true);
      fighter->SetLocalPosition(glm::vec3(0.f));
    }
  }
}

void MonsterSpawnerNew::LoadMap(const std::vector<int>& list) {
  auto& world = GetWorld();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] < 1) continue;  // 0 or negative: an empty slot
    const int slot = static_cast<int>(i);
    PlatformNew* platform = PlatformOf(slot);
    if (!platform) {
      world.GetLog().Warning("LoadMap: no platform for slot " + std::to_string(slot) + ", fighter dropped");
      continue;
    }
    eng::SceneObject* fighter = PlaceFighter(slot);
    if (!fighter) continue;
    // Set before the fighter first runs, so it shows the model of its saved level.
    if (auto* m = fighter->Get<MonsterNew>()) m->level = list[i];
    fighter->SetParent(&platform->Object(), true);
  }
  Remap();
  if (auto* values = GameValuesNew::values) {
    ShowOfflineEarning(values->lastLogin, list);
    world.GetLog().Info(eng::Echo(values->lastLogin));
  }
}

void MonsterSpawnerNew::ShowOfflineEarning(const std::string& lastLogin,
                                           const std::vector<int>& monstersOnField) {
  if (offlineEarningSettled_) return;
  offlineEarningSettled_ = true;
  // The offline earnings screen pays at most once per return (it keeps the paid-for login itself).
  if (auto* offline = GameValuesNew::InWorld(GetWorld(), OfflineRewardManager::instance))
    offline->ShowOfflineEarning(lastLogin, monstersOnField);
}

void MonsterSpawnerNew::Remap() {
  ++fieldChanges;
  occupiedPositions.clear();
  for (auto* obj : GetWorld().FindAllWithTag("Platform")) {
    auto* platform = obj->Get<PlatformNew>();
    if (!platform) continue;
    // A fighter being destroyed this frame no longer holds its slot.
    const auto& children = obj->Children();
    if (std::any_of(children.begin(), children.end(), [](auto* c) { return !c->IsDestroyed(); }))
      occupiedPositions.push_back(platform->index);
  }
}

int MonsterSpawnerNew::GetMonsterLevel(int position) const {
  PlatformNew* platform = PlatformOf(position);
  if (!platform) return -1;
  MonsterNew* fighter = platform->Fighter();
  return fighter ? fighter->level : 0;  // an empty slot saves as 0
}
