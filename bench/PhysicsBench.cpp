#include <benchmark/benchmark.h>

#include <memory>

#include "physics/Collider.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace {

// The playground's shape: a camera above a 4 x 4 field of box platforms under one parent.
struct Field {
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  eng::Camera* camera = nullptr;

  explicit Field(bool pointerOver) {
    if (pointerOver) eng::InstallPhysics(*world);
    auto& cam = world->Create("Main Camera");
    cam.tag = "MainCamera";
    cam.SetLocalPosition({0.f, 9.f, -9.f});
    cam.SetEulerAngles({45.f, 0.f, 0.f});
    camera = &cam.Add<eng::Camera>();
    auto& field = world->Create("Field");
    field.SetLocalPosition({0.f, 0.f, 1.f});
    for (int i = 0; i < 16; ++i) {
      auto& p = world->Create("Platform", &field);
      p.layer = 8;
      p.SetLocalPosition(
          {static_cast<float>(i % 4) * 1.5f - 2.25f, 0.f, static_cast<float>(i / 4) * 1.5f - 2.25f});
      p.Add<eng::BoxCollider>(glm::vec3(1.2f, 0.2f, 1.2f));
    }
  }
};

// Sweeps the pointer over the screen, so hits and misses mix.
glm::vec2 Pointer(int n) {
  return {static_cast<float>((n * 37) % 540), static_cast<float>((n * 91) % 960)};
}

// One camera ray through a pixel cast against 16 oriented boxes with a layer mask.
void BM_Raycast16Boxes(benchmark::State& state) {
  Field f(false);
  eng::Physics& physics = eng::Physics::Of(*f.world);
  int n = 0, hits = 0;
  for (auto _ : state) {
    eng::RaycastHit hit;
    const eng::Ray ray = f.camera->ScreenPointToRay(Pointer(n++));
    hits += physics.Raycast(ray, 100.f, 1u << 8, hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(n);
}
BENCHMARK(BM_Raycast16Boxes);

// A dragging fighter's cast in its per-frame call.
struct Dragger : eng::Behaviour {
  eng::RaycastHit hit;
  void OnFrame() override {
    auto* cam = eng::Camera::Main(GetWorld());
    eng::Physics::Of(GetWorld())
        .Raycast(cam->ScreenPointToRay(GetWorld().GetInput().PointerPosition()), 100.f, 1u << 8, hit);
  }
};

// A whole headless frame: the pointer-over cast plus one ray cast, 16 box colliders.
void BM_Frame16BoxesPointerOverAndOneCast(benchmark::State& state) {
  Field f(true);
  f.world->Create("Fighter").Add<Dragger>();
  int n = 0;
  for (auto _ : state) {
    f.world->GetInput().FeedMove(Pointer(n++));
    f.world->Step(1.f / 60.f);
  }
}
BENCHMARK(BM_Frame16BoxesPointerOverAndOneCast);

}  // namespace
