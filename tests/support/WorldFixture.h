#pragma once
// A world stepped at a fixed dt that a float holds exactly, with an in-memory store and a fixed clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DateTime.h"
#include "scene/World.h"
#include "store/Store.h"

namespace test {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 64.f;
  std::shared_ptr<eng::ManualClock> clock =
      std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
  std::shared_ptr<eng::Store> store{eng::Store::OpenInMemory()};
  std::unique_ptr<eng::World> world = MakeWorld();

  std::unique_ptr<eng::World> MakeWorld(uint64_t seed = 7) {
    eng::World::Services s;
    s.seed = seed;
    s.clock = clock;
    s.store = store;
    return std::make_unique<eng::World>(std::move(s));
  }
  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  // Steps until `seconds` of real time have passed since the world was made.
  void RunUntil(float seconds, float dt = kDt) {
    while (world->GetTime().realTime + dt * 0.5f < seconds) world->Step(dt);
  }
};

}  // namespace test
