#pragma once
// The real scene 1 on a test world, with helpers to read the field and to drag through the input
// path and the main camera.
#include <array>
#include <vector>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "PlatformNew.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/World.h"
#include "support/WorldFixture.h"

namespace test {

class PlaygroundFixture : public WorldFixture {
 protected:
  void SetUp() override {
    game::Install(*world, game::LaunchConfig{});
    world->LoadScene(1);
    Step(2);  // frame 1: first play on slots 4, 7, 9; frame 2: those fighters first run
  }

  GameValuesNew& Values() { return *GameValuesNew::values; }
  MonsterSpawnerNew& Spawner() { return *MonsterSpawnerNew::instance; }
  MonsterCollectionsNew& Collection() { return *MonsterCollectionsNew::instance; }
  eng::Camera& MainCamera() { return *eng::Camera::Main(*world); }

  PlatformNew* Platform(int slot) {
    for (auto* obj : world->FindAllWithTag("Platform"))
      if (auto* p = obj->Get<PlatformNew>(); p && p->index == slot) return p;
    return nullptr;
  }
  MonsterNew* FighterOn(int slot) { return Platform(slot)->Fighter(); }
  int LevelOn(int slot) {
    MonsterNew* m = FighterOn(slot);
    return m ? m->level : 0;
  }
  std::array<int, 16> Field() {
    std::array<int, 16> f{};
    for (int s = 0; s < 16; ++s) f[s] = LevelOn(s);
    return f;
  }
  int FighterCount() {
    int n = 0;
    for (auto* obj : world->FindAllWithTag("Monster"))
      if (obj->Get<MonsterNew>() && !obj->IsDestroyed()) ++n;
    return n;
  }

  // Replaces the field with `levels` (slot order, 0 = empty), through the spawner's load.
  void SetField(const std::vector<int>& levels) {
    for (auto* obj : world->FindAllWithTag("Monster")) world->Destroy(obj);
    Step(1);
    Spawner().LoadMap(levels);
    Step(1);  // the new fighters first run
  }

  glm::vec2 ScreenOf(glm::vec3 p) { return MainCamera().WorldToScreenPoint(p).px; }
  glm::vec2 GripOf(int slot) {
    const eng::SceneObject& obj = FighterOn(slot)->Object();
    const auto* box = obj.Get<eng::BoxCollider>();
    return ScreenOf(glm::vec3(obj.WorldMatrix() * glm::vec4(box->centre, 1.f)));
  }
  glm::vec2 SlotPoint(int slot) { return ScreenOf(Platform(slot)->Object().Position()); }

  // Hover, press on the fighter of `from`, move in `moves` steps to `to` (pixels), release.
  void DragTo(int from, glm::vec2 to, int moves = 6) {
    const glm::vec2 start = GripOf(from);
    world->GetInput().FeedMove(start);
    Step(1);
    world->GetInput().FeedPress(start);
    Step(1);
    for (int i = 1; i <= moves; ++i) {
      world->GetInput().FeedMove(start + (to - start) * (static_cast<float>(i) / static_cast<float>(moves)));
      Step(1);
    }
    world->GetInput().FeedRelease();
    Step(1);
  }
  void Drag(int from, int to) { DragTo(from, SlotPoint(to)); }
};

}  // namespace test
