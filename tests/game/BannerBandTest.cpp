// The test banner keeps the band the playground leaves it at the bottom through every resize: it
// never covers a button, and it is never off the screen.
#include <gtest/gtest.h>

#include "UpgradesFixture.h"
#include "ui/UiButton.h"

namespace {

class BannerBand : public test::UpgradesFixture {};

bool Overlaps(const eng::Rect2& a, const eng::Rect2& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(BannerBand, StaysInItsBandAfterEveryResize) {
  ASSERT_TRUE(net->GetBanner().visible);
  // The sizes of the report, then back and forth between them, as a window is dragged.
  for (const eng::Screen size : {eng::Screen{1920, 1080}, eng::Screen{360, 640}, eng::Screen{1280, 720},
                                 eng::Screen{540, 960}, eng::Screen{360, 640}, eng::Screen{1920, 1080}}) {
    world->GetScreen() = size;
    Step(2);
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    const eng::Rect2 banner = eng::UiScreenRect(*world->FindAnyState("TestAdBanner"));
    EXPECT_EQ(banner.y + banner.h, static_cast<float>(size.height)) << at << ": on the bottom edge";
    EXPECT_GE(banner.x, 0.f) << at;
    EXPECT_LE(banner.x + banner.w, static_cast<float>(size.width)) << at;
    for (const char* name : {"SpeedUpgrade", "MonsterUpgrade", "IncomeUpgrade", "BattleButton"}) {
      EXPECT_FALSE(Overlaps(banner, eng::UiScreenRect(*world->FindAnyState(name))))
          << at << ": over " << name;
      EXPECT_TRUE(eng::ClickByName(*world, name)) << at << ": " << name << " takes presses";
    }
  }
}

}  // namespace
