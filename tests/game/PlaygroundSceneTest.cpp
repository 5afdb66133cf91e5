// Scene 1's playground as built: the field, the fighter template and the camera's view.
#include <gtest/gtest.h>

#include "NewMonsterUINew.h"
#include "PlaygroundFixture.h"
#include "scene/Layers.h"

namespace {

using Playground = test::PlaygroundFixture;

TEST_F(Playground, SixteenPlatformsInSlotOrderWithSpawnPositionsOnThem) {
  const auto platforms = world->FindAllWithTag("Platform");
  ASSERT_EQ(platforms.size(), 16u);
  const int platformLayer = eng::Layers::Of(*world).IndexOf("Platform");
  EXPECT_EQ(platformLayer, 8);
  // The loop below reads this list by slot number, so its size is settled first. Entry and
  // platform must share one index: the right 16 positions in another order still fail.
  ASSERT_EQ(Spawner().spawnPositions.size(), 16u);
  for (int slot = 0; slot < 16; ++slot) {
    PlatformNew* p = Platform(slot);
    ASSERT_NE(p, nullptr) << slot;
    EXPECT_EQ(p->Object().layer, platformLayer);
    EXPECT_NE(p->Object().Get<eng::BoxCollider>(), nullptr);
    EXPECT_EQ(Spawner().spawnPositions[slot]->Position(), p->Object().Position()) << slot;
  }
  EXPECT_TRUE(Spawner().monster && Spawner().spawnEffect && Spawner().audioSource);
}

TEST_F(Playground, PortraitViewShowsEveryPlatformWhole) {
  world->GetScreen() = {540, 960};
  for (int slot = 0; slot < 16; ++slot) {
    const glm::vec3 c = Platform(slot)->Object().Position();
    // The offsets give the eight corners of a box 1.8 wide and deep that reaches 0.3 down from the
    // platform's position. A centre on the screen would not prove the edges are. InFront is
    // checked as well, because a point behind the camera can still project to pixel coordinates
    // inside the screen.
    for (float dx : {-0.9f, 0.9f})
      for (float dz : {-0.9f, 0.9f})
        for (float dy : {-0.3f, 0.f}) {
          const eng::ScreenPoint p = MainCamera().WorldToScreenPoint(c + glm::vec3(dx, dy, dz));
          EXPECT_TRUE(p.InFront());
          EXPECT_GT(p.px.x, 0.f) << slot;
          EXPECT_LT(p.px.x, 540.f) << slot;
          EXPECT_GT(p.px.y, 0.f) << slot;
          EXPECT_LT(p.px.y, 960.f) << slot;
        }
  }
}

TEST_F(Playground, FighterCarriesMarkersModelAndCollider) {
  MonsterNew* m = FighterOn(4);
  ASSERT_NE(m, nullptr);
  const eng::SceneObject& obj = m->Object();
  EXPECT_EQ(obj.tag, "Monster");
  EXPECT_EQ(obj.layer, eng::Layers::Of(*world).IndexOf("Monster"));
  EXPECT_NE(obj.Get<eng::BoxCollider>(), nullptr);
  // The lookups below use fixed child indices, so the two markers and the model must all be there
  // first.
  ASSERT_EQ(obj.ChildCount(), 3);
  EXPECT_FALSE(obj.Child(MonsterNew::kMergeMarker)->ActiveSelf());
  EXPECT_FALSE(obj.Child(MonsterNew::kNoMergeMarker)->ActiveSelf());
  const eng::SceneObject* model = obj.Child(MonsterNew::kModelChild);
  EXPECT_GE(model->ChildCount(), 4);  // child 3 is where hits land
  EXPECT_NEAR(model->Position().z, obj.Position().z - 0.25f, 1e-5f);
  // A half turn may be reported as 180 or -180 degrees, and the absolute value accepts both.
  EXPECT_NEAR(std::abs(model->EulerAngles().y), 180.f, 1e-3f);
}

TEST_F(Playground, NewMonsterScreenIsChildZeroAndStartsClosed) {
  eng::SceneObject* ui = world->Find("NewMonsterUI");
  ASSERT_NE(ui, nullptr);
  // Child 0 is dereferenced next, so a missing child has to stop the test here.
  ASSERT_GE(ui->ChildCount(), 1);
  EXPECT_FALSE(ui->Child(0)->ActiveSelf());
  EXPECT_NE(ui->Get<NewMonsterUINew>(), nullptr);
}

}  // namespace
