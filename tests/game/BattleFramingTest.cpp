// The battle picture shows both fighters whole, clear of the screen's edges and of the gauge, on
// every phone shape from 9:21 to 4:3.
#include <gtest/gtest.h>

#include "BattleFieldNew.h"
#include "UpgradesFixture.h"
#include "render/Camera.h"

namespace {

class BattleFraming : public test::UpgradesFixture {};

bool Inside(glm::vec2 p, const eng::Rect2& r) {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

TEST_F(BattleFraming, BothFightersStayInViewAtEveryShape) {
  Click("BattleButton");
  Step(2);
  BattleFieldNew* bf = BattleFieldNew::instance;
  ASSERT_NE(bf, nullptr);
  ASSERT_NE(bf->battleCam, nullptr);
  const auto& texture = *bf->battleCam->targetTexture;
  const eng::Screen picture{texture.width, texture.height};
  for (const eng::Screen size : {eng::Screen{360, 840}, eng::Screen{390, 844}, eng::Screen{540, 960},
                                 eng::Screen{768, 1024}, eng::Screen{1024, 768}}) {
    world->GetScreen() = size;
    Step(2);
    const eng::Rect2 view = eng::UiScreenRect(*world->FindAnyState("BattleView"));
    const eng::Rect2 gauge = eng::UiScreenRect(*world->FindAnyState("GaugeBack"));
    const float margin = 0.04f * static_cast<float>(size.width);
    const eng::Rect2 screen{margin, 0.f, static_cast<float>(size.width) - 2.f * margin,
                            static_cast<float>(size.height)};
    for (int side = 0; side < 2; ++side) {
      const glm::vec3 at = bf->Model(side)->Position();
      // The fighter's box: gloves and back half a unit either way, feet to the top of the head.
      for (glm::vec3 corner : {glm::vec3(-0.5f, 0.f, 0.f), glm::vec3(0.5f, 0.f, 0.f),
                               glm::vec3(-0.5f, 1.7f, 0.f), glm::vec3(0.5f, 1.7f, 0.f)}) {
        const eng::ScreenPoint p = bf->battleCam->WorldToScreenPoint(at + corner, picture);
        ASSERT_TRUE(p.InFront());
        const glm::vec2 px{view.x + p.px.x / static_cast<float>(picture.width) * view.w,
                           view.y + p.px.y / static_cast<float>(picture.height) * view.h};
        EXPECT_TRUE(Inside(px, screen))
            << size.width << "x" << size.height << " side " << side << " at " << px.x << ", " << px.y;
        EXPECT_FALSE(Inside(px, gauge)) << size.width << "x" << size.height << " under the gauge";
      }
    }
  }
}

}  // namespace
