// One frame with a full field of 16 fighters while one of them is dragged back and forth: the
// playground alone (GameManager and playground parts of scene 1), and the whole scene 1.
#include <benchmark/benchmark.h>

#include <memory>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "PlatformNew.h"
#include "Scenes/Scenes.h"
#include "app/DateTime.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/World.h"
#include "store/Store.h"

namespace {

constexpr int kPlaygroundOnly = 90;

PlatformNew* PlatformOf(eng::World& world, int slot) {
  // Matches on the platform's own index, so the order in which the world returns tagged objects
  // does not matter.
  for (auto* obj : world.FindAllWithTag("Platform"))
    if (auto* p = obj->Get<PlatformNew>(); p && p->index == slot) return p;
  return nullptr;
}

glm::vec2 ScreenOf(eng::World& world, glm::vec3 p) {
  return eng::Camera::Main(world)->WorldToScreenPoint(p).px;
}

void FrameWhileDragging(benchmark::State& state, int scene) {
  eng::World::Services services;
  services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
  services.store = std::shared_ptr<eng::Store>(eng::Store::OpenInMemory());
  eng::World world(std::move(services));
  world.GetLog().SetCapacity(1000);
  game::Install(world, game::LaunchConfig{});
  world.RegisterScene(kPlaygroundOnly, "PlaygroundOnly", [](eng::SceneBuilder& b) {
    // Both stages hold this shared pointer, so the second stage sees what the first put into refs,
    // and refs outlives the lambda that made it.
    auto refs = std::make_shared<game::SceneRefs>();
    b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
    b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
  });
  world.LoadScene(scene);
  const float dt = 1.f / 60.f;
  world.Step(dt);
  world.Step(dt);
  for (auto* obj : world.FindAllWithTag("Monster")) world.Destroy(obj);
  world.Step(dt);
  std::vector<int> field(16);
  // Slots 0 and 8 get 1, slots 7 and 15 get 8. The dragged fighter in slot 4 is a 5, matched only
  // by slot 12.
  for (int s = 0; s < 16; ++s) field[s] = s % 8 + 1;
  MonsterSpawnerNew::instance->LoadMap(field);
  world.Step(dt);
  // Keeps the level-up screen away: it would take the playground (and the fighter) mid-run.
  GameValuesNew::values->nextEXP = 1e12;

  const eng::SceneObject& fighter = PlatformOf(world, 4)->Fighter()->Object();
  // The collider's centre is in the fighter's local space; w = 1 lets the world matrix apply its
  // translation too, so the press lands on the collider rather than on the object's origin.
  const glm::vec2 grip = ScreenOf(
      world, glm::vec3(fighter.WorldMatrix() * glm::vec4(fighter.Get<eng::BoxCollider>()->centre, 1.f)));
  world.GetInput().FeedMove(grip);
  world.Step(dt);
  world.GetInput().FeedPress(grip);
  world.Step(dt);
  // The ends of the drag are worked out once, before timing starts, to keep these searches out of
  // the measured loop.
  const glm::vec2 a = ScreenOf(world, PlatformOf(world, 0)->Object().Position());
  const glm::vec2 b = ScreenOf(world, PlatformOf(world, 15)->Object().Position());
  int frame = 0;
  for (auto _ : state) {
    // Runs from 0 to 59/60 and then jumps back: frame 30 is halfway from slot 0 to slot 15, frame
    // 60 is at slot 0 again.
    const float t = static_cast<float>(frame++ % 60) / 60.f;
    world.GetInput().FeedMove(a + (b - a) * t);
    world.Step(dt);
  }
  // The pointer is never released, so the fighter must still be held here; otherwise the loop
  // timed frames without a drag.
  if (!PlatformOf(world, 4)->Fighter() || !PlatformOf(world, 4)->Fighter()->beingDragged)
    state.SkipWithError("the fighter is not in hand");
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}

void BM_PlaygroundFrameWhileDragging(benchmark::State& state) {
  FrameWhileDragging(state, kPlaygroundOnly);
}
void BM_Scene1FrameWhileDragging(benchmark::State& state) {
  FrameWhileDragging(state, game::kPlaygroundScene);
}
BENCHMARK(BM_PlaygroundFrameWhileDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene1FrameWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
