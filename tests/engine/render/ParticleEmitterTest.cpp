/*
 * Steps a world with one smoke emitter and reads its particle list to check emission, ageing, time
 * scale, deactivation and repeatability. The fixture sets up a burst of 20 that lives half a
 * second, and the tests override what they need before the first step, when emission starts.
 * Frames are 1/64 s, so ages and counts come out as exact fractions.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/ParticleEmitter.h"
#include "scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

class ParticleTest : public WorldFixture {
 protected:
  eng::SceneObject& fx = world->Create("vfx_Smoke");
  // Settings made after Add apply: emission waits for the first per-frame call.
  eng::ParticleEmitter& emitter = [this]() -> eng::ParticleEmitter& {
    auto& e = fx.Add<eng::ParticleEmitter>();
    e.burstCount = 20;
    e.lifetime = 0.5f;
    e.speed = 2.f;
    e.spread = 20.f;
    e.startSize = 0.4f;
    e.endSize = 0.f;
    e.startColour = {1.f, 1.f, 1.f, 1.f};
    e.endColour = {1.f, 1.f, 1.f, 0.f};
    return e;
  }();
  // Taken while the object lives: once it is destroyed, fx dangles and only the id can still be
  // asked about.
  uint64_t id = fx.Id();
};

TEST_F(ParticleTest, BurstRisesFadesAndDiesThenTheObjectGoes) {
  fx.SetLocalPosition({3.f, 0.f, 0.f});
  emitter.destroyWhenDone = true;
  // The first step emits the burst but does not move it yet, so the positions below equal the
  // object's exactly.
  Step();
  ASSERT_EQ(emitter.Particles().size(), 20u);
  for (auto& p : emitter.Particles()) {
    EXPECT_EQ(p.position, glm::vec3(3.f, 0.f, 0.f));
    // Within the 20-degree cone around +y.
    EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0.f, 1.f, 0.f)),
              std::cos(glm::radians(20.f)) - 1e-5f);
    EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
  }
  // 16 / 64 = 0.25 s is half the lifetime: size 0.4 to 0 gives 0.2, and alpha 1 to 0 gives 0.5.
  // The slowest climb, at the cone's edge, is 2 * cos(20) * 0.25, about 0.47, above the 0.4
  // checked.
  Step(16);  // a quarter second
  for (auto& p : emitter.Particles()) {
    EXPECT_GT(p.position.y, 0.4f);
    EXPECT_NEAR(p.size, 0.2f, 1e-4f);
    EXPECT_NEAR(p.colour.a, 0.5f, 1e-4f);
  }
  // 31 frames of age make 0.484 s, just short of the 0.5 s lifetime.
  Step(15);
  EXPECT_EQ(emitter.Particles().size(), 20u);
  Step();  // 0.5 s of age: gone, and so is the object at the end of this frame
  EXPECT_FALSE(world->IsAlive(id));
}

TEST_F(ParticleTest, ScaledTimeFreezesAndRateEmitsForItsDuration) {
  emitter.burstCount = 0;
  emitter.rate = 64.f;  // one a frame at 1/64 s
  emitter.duration = 0.25f;
  emitter.lifetime = 10.f;
  emitter.gravity = 9.8f;
  // 64 a second for 0.25 s makes 16. The 10 s lifetime keeps old particles from dying and hiding a
  // wrong count.
  Step(16);
  EXPECT_EQ(emitter.Particles().size(), 16u);
  EXPECT_FALSE(emitter.IsEmitting());
  Step(4);
  EXPECT_EQ(emitter.Particles().size(), 16u);

  world->SetTimeScale(0.f);
  const glm::vec3 before = emitter.Particles().front().position;
  Step(10);
  EXPECT_EQ(emitter.Particles().front().position, before);
  world->SetTimeScale(1.f);
  Step();
  EXPECT_LT(emitter.Particles().front().velocity.y, 2.f);  // gravity pulls
}

TEST_F(ParticleTest, DeactivationClearsAndReactivationReplays) {
  Step();
  ASSERT_FALSE(emitter.Particles().empty());
  fx.SetActive(false);
  EXPECT_TRUE(emitter.Particles().empty());
  fx.SetActive(true);
  Step();
  // 20 and not 40: the burst plays afresh and the old particles do not return.
  EXPECT_EQ(emitter.Particles().size(), 20u);
  EXPECT_TRUE(world->IsAlive(id));  // destroyWhenDone is off
}

TEST_F(ParticleTest, SameObjectIdGivesTheSameParticles) {
  emitter.spread = 180.f;
  emitter.speedVariation = 0.5f;
  Step();
  auto other = MakeWorld();
  auto& fx2 = other->Create("vfx_Smoke");
  // Speed is not set here, so equal velocities also rely on the emitter's default matching the
  // fixture's 2.
  auto& e2 = fx2.Add<eng::ParticleEmitter>();
  e2.burstCount = 20;
  e2.lifetime = 0.5f;
  e2.spread = 180.f;
  e2.speedVariation = 0.5f;
  other->Step(kDt);
  // Stops the test on a mismatch, so the loop below cannot index past the shorter list.
  ASSERT_EQ(e2.Particles().size(), emitter.Particles().size());
  for (size_t i = 0; i < e2.Particles().size(); ++i)
    EXPECT_EQ(e2.Particles()[i].velocity, emitter.Particles()[i].velocity);
}

}  // namespace
