/*
 * Checks the tween system by running a world frame by frame and comparing positions, image fills,
 * callback values and completion frames with worked-out results. Tweens are created between frames
 * or inside callbacks, and nothing moves until a later Step advances the world. A default frame is
 * 1/64 s, exact in binary, so durations such as 0.25 s end on a known frame and many checks can
 * use exact equality. The fixture's tween system and its "mover" object are shared by the tests
 * below.
 */
#include <gtest/gtest.h>

#include "support/WorldFixture.h"
#include "tween/Tweens.h"
#include "ui/UiGraphic.h"

namespace {

using eng::Ease;

class TweensTest : public test::WorldFixture {
 protected:
  // The base fixture is constructed before these initializers run, so world can already be
  // dereferenced here.
  eng::Tweens& tweens = eng::InstallTweens(*world);
  eng::SceneObject& obj = world->Create("mover");
};

TEST_F(TweensTest, MoveReachesTheTargetExactlyAtItsEndAndCompletesOnce) {
  const glm::vec3 target{3.3f, -1.7f, 0.1f};
  int done = 0;
  glm::vec3 atDone{0.f};
  tweens.Move(obj, target, 1.f).SetEase(Ease::OutCubic).OnComplete([&] {
    ++done;
    atDone = obj.Position();
  });
  Step(63);
  // At 63/64 of the time OutCubic has 1/262144 of the way left, still enough for the float x to
  // differ from 3.3.
  EXPECT_NE(obj.Position(), target);
  EXPECT_TRUE(tweens.IsTweening(obj));
  Step();  // 64 x 1/64 s = 1 s
  EXPECT_EQ(obj.Position(), target);
  EXPECT_EQ(atDone, target);  // the callback sees the end value
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tweens.IsTweening(obj));
  Step(10);
  EXPECT_EQ(done, 1);
}

// Made during a frame, a tween starts on the next one and lasts its full time.
struct StartsMove : eng::Behaviour {
  eng::Tweens* tweens = nullptr;
  int64_t doneFrame = -1;
  void OnFirstRun() override {
    tweens->MoveY(Object(), 5.f, 0.5f).OnComplete([this] { doneFrame = GetWorld().GetTime().frameCount; });
  }
};

TEST_F(TweensTest, ATweenMadeInAFrameStartsOnTheNextOne) {
  auto& b = obj.Add<StartsMove>();
  // Must be set before the first Step, because OnFirstRun dereferences it in that frame.
  b.tweens = &tweens;
  Step(40);
  // Frame 1 creates the tween and 0.5 s takes 32 frames, so it ends on frame 33; counting the
  // creating frame would give 32.
  EXPECT_EQ(b.doneFrame, 1 + 32);
  EXPECT_EQ(obj.Position().y, 5.f);
}

TEST_F(TweensTest, EasingShapesTheWay) {
  struct Case {
    Ease ease;
    float half;
  };
  // Expected progress at half time: OutCubic gives 1 - 0.5^3 = 0.875, so x is 7 on the way to 8.
  const Case cases[] = {{Ease::Linear, 0.5f},
                        {Ease::InQuad, 0.25f},
                        {Ease::OutQuad, 0.75f},
                        {Ease::InOutQuad, 0.5f},
                        {Ease::OutCubic, 0.875f}};
  for (const auto& c : cases) {
    // The previous case left x at 8; without this reset the next move would have no distance to
    // cover.
    obj.SetPosition({0.f, 0.f, 0.f});
    tweens.Move(obj, {8.f, 0.f, 0.f}, 1.f).SetEase(c.ease);
    Step(32);
    EXPECT_FLOAT_EQ(obj.Position().x, 8.f * c.half) << static_cast<int>(c.ease);
    Step(32);
    EXPECT_EQ(obj.Position().x, 8.f);
  }
  // Every curve starts at 0 and ends at 1; the overshooting ones pass 1 on the way.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(eng::EaseValue(static_cast<Ease>(e), 0.f), 0.f, 1e-5f) << e;
    EXPECT_NEAR(eng::EaseValue(static_cast<Ease>(e), 1.f), 1.f, 1e-5f) << e;
  }
  EXPECT_GT(eng::EaseValue(Ease::OutBack, 0.7f), 1.f);
  EXPECT_GT(eng::EaseValue(Ease::OutElastic, 0.1f), 1.f);
}

TEST_F(TweensTest, MoveYLeavesXAndZToOthers) {
  tweens.MoveY(obj, 2.f, 0.25f);
  Step(8);
  // Another writer changes x and z midway; they survive only if the tween writes y over the
  // current position, not over one saved at its start.
  obj.SetPosition({4.f, obj.Position().y, -1.f});
  Step(8);
  EXPECT_EQ(obj.Position(), glm::vec3(4.f, 2.f, -1.f));
}

TEST_F(TweensTest, FillTweensTheImageAndIsTrackedByImage) {
  auto& img = obj.Add<eng::UiImage>();
  auto& other = world->Create("other").Add<eng::UiImage>();
  int done = 0;
  tweens.Fill(img, -3.f, 3.f).OnComplete([&] { ++done; });  // the target is clamped to 0
  EXPECT_TRUE(tweens.IsTweening(img));
  EXPECT_FALSE(tweens.IsTweening(other));
  EXPECT_FALSE(tweens.IsTweening(obj));  // moves only
  Step(96);
  // Halfway from 1 to the clamped 0 is 0.5; an unclamped -3 would give 1 - 4 * 0.5 = -1.
  EXPECT_FLOAT_EQ(img.FillAmount(), 0.5f);
  Step(96);
  EXPECT_EQ(img.FillAmount(), 0.f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tweens.IsTweening(img));
}

TEST_F(TweensTest, KillStopsWhereItIsWithoutCompleting) {
  int done = 0;
  auto h = tweens.Move(obj, {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++done; });
  Step(16);
  const glm::vec3 at = obj.Position();
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(tweens.IsTweening(obj));
  // Runs well past the original 1 s end, so a tween that was still alive would move the object and
  // complete.
  Step(64);
  EXPECT_EQ(obj.Position(), at);
  EXPECT_EQ(done, 0);
  h.Kill();  // a handle of an ended tween does nothing
  h.SetEase(Ease::OutBack);
}

TEST_F(TweensTest, ATweenOfADestroyedObjectEndsSilently) {
  auto& img = world->Create("bar").Add<eng::UiImage>();
  auto& owner = world->Create("owner");
  int done = 0;
  float last = -1.f;
  tweens.Move(obj, {1.f, 1.f, 1.f}, 1.f).OnComplete([&] { ++done; });
  tweens.Fill(img, 0.f, 1.f).OnComplete([&] { ++done; });
  // A value tween has no target object of its own, so the owner passed last is what ties its life
  // to the world.
  tweens
      .Value(
          0.f, 1.f, 1.f, [&](float v) { last = v; }, &owner)
      .OnComplete([&] { ++done; });
  Step(8);
  world->Destroy(&obj);
  world->Destroy(&img.Object());
  world->Destroy(&owner);
  // The tweens are gone as soon as Destroy returns, before any frame frees the objects.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  const float seen = last;
  Step(80);  // the objects are freed at the end of the first of these frames
  EXPECT_EQ(done, 0);
  EXPECT_EQ(last, seen);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweensTest, ValueCallbacksMayChainTweensAndTimeScaleApplies) {
  std::vector<float> values;
  int64_t secondDone = -1;
  world->SetTimeScale(0.5f);
  tweens.Value(0.f, 1.f, 0.25f, [&](float v) { values.push_back(v); }).OnComplete([&] {
    // Created inside a completion callback on frame 32, so it first runs on frame 33, where zero
    // duration delivers just the end value.
    tweens.Value(1.f, 0.f, 0.f, [&](float v) { values.push_back(v); }).OnComplete([&] {
      secondDone = world->GetTime().frameCount;
    });
  });
  Step(40);
  // 0.25 s at half speed is 32 frames; the chained one (no duration) ends on the next frame.
  ASSERT_EQ(values.size(), 33u);
  EXPECT_EQ(values[31], 1.f);
  EXPECT_EQ(values[32], 0.f);
  EXPECT_EQ(secondDone, 33);
  // An unscaled tween ignores the time scale.
  int64_t unscaledDone = -1;
  tweens.Value(0.f, 1.f, 0.25f, [](float) {}).SetUnscaled().OnComplete([&] {
    unscaledDone = world->GetTime().frameCount;
  });
  Step(20);
  // 0.25 s of real time is 16 frames; at half speed it would need 32 and not finish within these
  // 20.
  EXPECT_EQ(unscaledDone, 40 + 16);
}

TEST_F(TweensTest, BadArgumentsLogAndDoNoHarm) {
  EXPECT_FALSE(tweens.Move(obj, {NAN, 0.f, 0.f}, 1.f).IsActive());
  EXPECT_FALSE(tweens.Value(0.f, 1.f, 1.f, nullptr).IsActive());
  int done = 0;
  // A negative duration acts like zero: the next frame sets the target and still completes.
  tweens.MoveY(obj, 1.f, -2.f).OnComplete([&] { ++done; });
  Step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(obj.Position().y, 1.f);
  EXPECT_TRUE(world->GetLog().Contains("Move tween of mover to a non-finite position: ignored"));
  // Installing again returns the existing instance, so references already held stay valid.
  EXPECT_EQ(&eng::InstallTweens(*world), &tweens);
}

}  // namespace
