// Text images from the TrueType font: no GL needed.
#include <gtest/gtest.h>

#include <cmath>

#include "sdl/Font.h"

namespace eng::sdl {
namespace {

// A colour's alpha out of 0..1 is taken within it: over-range alpha once wrapped bytes around (dark
// specks in bright text), and a NaN must draw nothing rather than garbage.
TEST(FontTest, AlphaOutOfRangeIsClampedIntoTheImage) {
  Font font;
  if (!font.IsOpen()) GTEST_SKIP() << "no font file here";
  const glm::vec4 red(1.f, 0.f, 0.f, 1.f);
  const glm::vec4 black(0.f, 0.f, 0.f, 1.f);
  const TextImage full = font.Render("Gold 8", 40, red, TextAlign::Left, black, 3);
  ASSERT_GT(full.width, 0);
  const struct {
    float fillAlpha;
    float outlineAlpha;
    const char* what;
  } cases[] = {{1.7f, 1.f, "fill above 1"}, {1.f, 4.f, "outline above 1"}};
  for (const auto& c : cases) {
    const TextImage image = font.Render("Gold 8", 40, glm::vec4(1.f, 0.f, 0.f, c.fillAlpha), TextAlign::Left,
                                        glm::vec4(0.f, 0.f, 0.f, c.outlineAlpha), 3);
    EXPECT_EQ(image.rgba, full.rgba) << c.what;
  }
  const TextImage none = font.Render("Gold 8", 40, glm::vec4(1.f, 0.f, 0.f, NAN));
  ASSERT_GT(none.width, 0);
  for (std::uint8_t byte : none.rgba) ASSERT_EQ(byte, 0) << "NaN alpha draws nothing";
}

// A face serves every size: one asked for again after many others measures and draws the same.
TEST(FontTest, SizesBeyondTheOpenOnesStillRenderAndMeasureTheSame) {
  Font font;
  if (!font.IsOpen()) GTEST_SKIP() << "no font file here";
  const glm::vec4 white(1.f);
  const glm::vec4 black(0.f, 0.f, 0.f, 1.f);
  const TextImage first = font.Render("1.25K", 30, white, TextAlign::Left, black, 2);
  const glm::ivec2 box = font.Measure("1.25K", 30);
  for (int size = 31; size < 31 + 48; ++size) {
    EXPECT_GT(font.Render("1.25K", size, white, TextAlign::Left, black, 2).width, first.width) << size;
  }
  EXPECT_EQ(font.Measure("1.25K", 30), box);
  const TextImage again = font.Render("1.25K", 30, white, TextAlign::Left, black, 2);
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.rgba, first.rgba);
}

}  // namespace
}  // namespace eng::sdl
