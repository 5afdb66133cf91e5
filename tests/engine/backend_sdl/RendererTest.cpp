/*
 * Draws with the real GL renderer into an offscreen window, reads the frame back and judges it by
 * the colours at chosen points. The fixture owns the window and renderer and collects log lines; a
 * test begins a frame, queues drawing calls and then grabs the picture, which flushes the queue
 * first. The scene fixture adds a camera and the matching projection from world points to pixels,
 * so 3D results can be looked up the same way. The later part builds a whole demo scene from toy
 * meshes, particles and a HUD, and reuses pieces of it to compare the fast shaders with the full
 * ones.
 */
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdl/GlRenderer.h"
#include "sdl/Mesh.h"
#include "sdl/Window.h"

namespace eng::sdl {
namespace {

// Splits a 0xRRGGBB number into channels of 0..1: 0xFF8000 gives 1, 128 / 255 = 0.502 and 0. Alpha
// is passed apart and is not part of the number.
glm::vec4 Rgb(int hex, float alpha = 1.f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.f, static_cast<float>((hex >> 8) & 0xff) / 255.f,
          static_cast<float>(hex & 0xff) / 255.f, alpha};
}

// Frame read back from the window, with pixel lookups in UI coordinates (top-left origin).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The position must lie inside the frame, as the lookup does not check it. Rows follow each
  // other from the top, four bytes a pixel: in a frame 540 wide, (200, 150) starts at byte (150 *
  // 540 + 200) * 4 = 324800.
  glm::vec4 At(int x, int y) const {
    const std::uint8_t* p =
        rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
  }
  // Pixels in the rectangle whose colour is within `tolerance` (per channel) of `colour`.
  int Count(Rect r, glm::vec4 colour, float tolerance) const {
    // The right and bottom edges are left out and fractions are cut off: {90, 38, 130, 40} covers
    // x 90..219 and y 38..77. The rectangle has to lie within the frame, and alpha is not
    // compared.
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        const glm::vec4 c = At(x, y);
        if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
            std::abs(c.b - colour.b) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  }
};

::testing::AssertionResult Near(glm::vec4 actual, glm::vec4 expected, float tolerance = 0.03f) {
  // Compares red, green and blue and leaves alpha out. The default tolerance of 0.03 is between 7
  // and 8 steps of a byte channel, which allows for rounding but not for a wrong colour.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure()
             << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ") expected (" << expected.r
             << ", " << expected.g << ", " << expected.b << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Mesa's software driver leaks a little per context and is unloaded at exit, which leaves LeakSanitizer
// unable to name (and so to suppress) it. Keeping the driver loaded lets the suppressions below match.
void PinGlDriver() {
  // A static local is initialised once per process, so SetUp can call this for every test while
  // the libraries are opened a single time.
  static const bool pinned = [] {
    for (const char* lib :
         {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
      // RTLD_NODELETE keeps the library mapped even after the driver closes its own handle. Where
      // a library does not exist, dlopen returns null; the result is ignored and the tests carry
      // on.
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    return true;
  }();
  (void)pinned;
}

// A window and renderer on the offscreen driver; the test is skipped where no GL ES 3 context can be made.
class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 leaves a value that is already set alone, so the tests can be run on another
    // video driver from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PinGlDriver();
    try {
      WindowConfig config;
      config.width = width_;
      config.height = height_;
      window_ = std::make_unique<Window>(config);
    } catch (const std::runtime_error& e) {
      // Skipping returns from SetUp before a renderer exists. The test body is then not run, but
      // TearDown still is, and it copes because resetting an empty pointer does nothing.
      GTEST_SKIP() << "no GL ES 3 context here: " << e.what();
    }
    RendererOptions options;
    // The callback writes into this fixture. log_ is declared after renderer_ and would be
    // destroyed before it, so TearDown releases the renderer while log_ still exists.
    options.log = [this](const std::string& line) { log_.push_back(line); };
    options.fontPath = fontPath_;
    renderer_ = std::make_unique<GlRenderer>(options);
    // Tests position things in drawable pixels, the unit ReadPixelsRgba is read in, which on a
    // dense display may differ from the window size asked for.
    size_ = window_->DrawableSize();
  }
  void TearDown() override {
    // The renderer goes first: deleting its GL objects needs the context that came with the
    // window.
    renderer_.reset();
    window_.reset();
  }
  Frame Grab() const {
    // UI quads wait in a queue, so reading without a flush would miss whatever was drawn last.
    renderer_->Flush();
    return {size_.x, size_.y, window_->ReadPixelsRgba()};
  }

  int width_ = 540;
  int height_ = 960;
  std::string fontPath_ = Font::kDefaultPath;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  glm::ivec2 size_{0};
  std::vector<std::string> log_;
};

glm::mat4 At(glm::vec3 p) {
  return glm::translate(glm::mat4(1.f), p);
}
// The scale applies first, about the mesh's own origin, and the move second, so p itself is not
// scaled.
glm::mat4 At(glm::vec3 p, glm::vec3 scale) {
  return glm::scale(At(p), scale);
}

const glm::vec4 kBlack{0.f, 0.f, 0.f, 1.f};
const glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};
const glm::vec4 kGreen{0.f, 1.f, 0.f, 1.f};
const glm::vec4 kBlue{0.f, 0.f, 1.f, 1.f};

TEST_F(SdlRendererTest, PanelsHaveRoundCornersBordersGradientsAndBlend) {
  // Shapes are spaced apart, so each sample below sees just one of them over black. The first
  // panel has corner radius 30 and a white border 6 wide; the shadow has a blur of 12.
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  renderer_->DrawRect({100, 100, 200, 100}, kRed, 30, kWhite, 6);
  renderer_->DrawGradientRect({100, 300, 200, 100}, kBlue, kGreen);
  renderer_->DrawCircle({400, 600}, 50, kGreen);
  renderer_->DrawRect({100, 600, 100, 100}, {1.f, 1.f, 1.f, 0.5f});
  renderer_->DrawRectShadow({300, 800, 100, 60}, 10, 12, kWhite);
  const Frame f = Grab();

  EXPECT_TRUE(Near(f.At(200, 150), kRed));
  // The corner's arc has its centre at (130, 130) and radius 30. This pixel is about 40 away from
  // it, so it stays black, while a square corner would have covered it.
  EXPECT_TRUE(Near(f.At(101, 101), kBlack)) << "outside the rounded corner";
  EXPECT_TRUE(Near(f.At(102, 150), kWhite)) << "inner border";
  EXPECT_TRUE(Near(f.At(110, 150), kRed)) << "inside the border";
  EXPECT_TRUE(Near(f.At(98, 150), kBlack)) << "outside the panel";
  // Anti-aliased: the rounded corner's edge has in-between pixels.
  int partial = 0;
  for (int y = 100; y < 130; ++y) {
    for (int x = 100; x < 130; ++x) {
      const float g = f.At(x, y).g;  // border white over black: green is the coverage
      if (g > 0.1f && g < 0.9f) ++partial;
    }
  }
  EXPECT_GE(partial, 20);

  EXPECT_TRUE(Near(f.At(200, 301), kBlue, 0.05f));
  EXPECT_TRUE(Near(f.At(200, 398), kGreen, 0.05f));
  // Halfway down, the gradient is an equal mix of blue and green, so both channels are near 0.5.
  EXPECT_TRUE(Near(f.At(200, 350), {0.f, 0.5f, 0.5f, 1.f}, 0.05f));

  EXPECT_TRUE(Near(f.At(400, 600), kGreen));
  EXPECT_TRUE(Near(f.At(445, 600), kGreen));
  // 36 across and 36 down is about 51 from the centre, just past the radius of 50 yet well inside
  // the square around the disc.
  EXPECT_TRUE(Near(f.At(436, 636), kBlack)) << "a disc, not a square";

  EXPECT_TRUE(Near(f.At(150, 650), {0.5f, 0.5f, 0.5f, 1.f}, 0.03f)) << "half-transparent white over black";

  EXPECT_GT(f.At(350, 830).r, 0.9f) << "shadow centre";
  // Four pixels above the top edge is still within the blur of 12; fourteen above is past it.
  EXPECT_GT(f.At(350, 800 - 4).r, 0.1f) << "shadow blurs past the edge";
  EXPECT_LT(f.At(350, 800 - 14).r, 0.02f) << "and fades out";
}

// A fill setting with points that must show the colour and points that must stay background. The
// points keep clear of the edge of the fill, where a pixel may be a mix of both. Either list may
// be empty, as for a full or a zero fill.
struct FillCase {
  const char* name;
  FillMethod method;
  FillOrigin origin;
  bool clockwise;
  float amount;
  std::vector<glm::vec2> filled;  // 0..1 across the rect, y down
  std::vector<glm::vec2> empty;
};

// A radial fill sweeps from its origin round the centre of the rectangle. Clockwise from the top,
// 0.25 covers the upper right quarter, so (0.7, 0.2) is filled and (0.3, 0.2) is not. Clockwise
// from the left, 0.5 passes over the top and fills the upper half. Amounts are taken within 0..1,
// with 7 acting as 1 and NaN as 0.
TEST_F(SdlRendererTest, FillMasksRevealFromTheirOrigin) {
  const std::vector<FillCase> cases = {
      {"horizontal from left",
       FillMethod::Horizontal,
       FillOrigin::Left,
       true,
       0.3f,
       {{0.1f, 0.5f}},
       {{0.5f, 0.5f}}},
      {"horizontal from right",
       FillMethod::Horizontal,
       FillOrigin::Right,
       true,
       0.3f,
       {{0.9f, 0.5f}},
       {{0.5f, 0.5f}}},
      {"vertical from bottom",
       FillMethod::Vertical,
       FillOrigin::Bottom,
       true,
       0.3f,
       {{0.5f, 0.9f}},
       {{0.5f, 0.5f}}},
      {"vertical from top",
       FillMethod::Vertical,
       FillOrigin::Top,
       true,
       0.3f,
       {{0.5f, 0.1f}},
       {{0.5f, 0.5f}}},
      {"radial top clockwise",
       FillMethod::Radial360,
       FillOrigin::Top,
       true,
       0.25f,
       {{0.7f, 0.2f}},
       {{0.3f, 0.2f}, {0.7f, 0.8f}}},
      {"radial top counter-clockwise",
       FillMethod::Radial360,
       FillOrigin::Top,
       false,
       0.25f,
       {{0.3f, 0.2f}},
       {{0.7f, 0.2f}, {0.3f, 0.8f}}},
      {"radial bottom clockwise",
       FillMethod::Radial360,
       FillOrigin::Bottom,
       true,
       0.25f,
       {{0.3f, 0.8f}},
       {{0.7f, 0.8f}}},
      {"radial left clockwise, half",
       FillMethod::Radial360,
       FillOrigin::Left,
       true,
       0.5f,
       {{0.2f, 0.3f}, {0.8f, 0.3f}},
       {{0.2f, 0.7f}, {0.8f, 0.7f}}},
      {"radial right clockwise",
       FillMethod::Radial360,
       FillOrigin::Right,
       true,
       0.25f,
       {{0.8f, 0.7f}},
       {{0.8f, 0.3f}}},
      {"radial full", FillMethod::Radial360, FillOrigin::Top, true, 1.f, {{0.05f, 0.05f}, {0.5f, 0.5f}}, {}},
      {"nothing at zero",
       FillMethod::Horizontal,
       FillOrigin::Left,
       true,
       0.f,
       {},
       {{0.01f, 0.5f}, {0.5f, 0.5f}}},
      {"nothing at NaN", FillMethod::Radial360, FillOrigin::Top, true, NAN, {}, {{0.7f, 0.2f}}},
      {"clamped above one", FillMethod::Vertical, FillOrigin::Bottom, true, 7.f, {{0.5f, 0.02f}}, {}},
  };
  const Rect rect{100, 100, 200, 200};
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_->BeginFrame(size_.x, size_.y, kBlack);
    renderer_->DrawFilled(rect, kGreen, 0.f, c.method, c.amount, c.origin, c.clockwise);
    const Frame f = Grab();
    // Turns a fraction of the rectangle into a window pixel: (0.7, 0.2) becomes (100 + 0.7 * 200,
    // 100 + 0.2 * 200), about (240, 140).
    auto px = [&](glm::vec2 u) {
      return f.At(static_cast<int>(rect.x + u.x * rect.w), static_cast<int>(rect.y + u.y * rect.h));
    };
    for (glm::vec2 u : c.filled) EXPECT_TRUE(Near(px(u), kGreen)) << u.x << "," << u.y;
    for (glm::vec2 u : c.empty) EXPECT_TRUE(Near(px(u), kBlack)) << u.x << "," << u.y;
  }
}

// Bounds of the pixels near `colour`.
struct Box {
  // Starts inside out, with huge minimums and maximums of -1, so the first matching pixel sets all
  // four sides. x1 stays -1 when nothing matched, which is what Empty() looks at.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};
// Scans the whole frame, so a stray pixel of the same colour anywhere widens the box. Both ends
// are inclusive: one matching pixel gives x0 equal to x1 and a difference of 0.
Box Find(const Frame& f, glm::vec4 colour, float tolerance) {
  Box b;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const glm::vec4 c = f.At(x, y);
      if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
          std::abs(c.b - colour.b) <= tolerance) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
    }
  }
  return b;
}

TEST_F(SdlRendererTest, TextLandsInItsBoxWithAlignmentAndOutline) {
  // This measured size is the reference for the rest of the test: DrawText has to return exactly
  // the same, and the ink has to stay inside it for each alignment.
  const glm::vec2 size = renderer_->MeasureText("Brawl 123", 40);
  ASSERT_GT(size.x, 100.f);
  ASSERT_GT(size.y, 30.f);
  EXPECT_EQ(renderer_->MeasureText("", 40), glm::vec2(0.f));
  EXPECT_GT(renderer_->MeasureText("A\nB", 40).y, 1.8f * renderer_->MeasureText("A", 40).y);

  struct AlignCase {
    TextAlign align;
    float x;
  };
  // The x passed in is the text's left edge, middle or right edge, depending on the alignment. The
  // three values leave room for the text inside a window 540 wide.
  for (AlignCase c : {AlignCase{TextAlign::Left, 100.f}, AlignCase{TextAlign::Centre, 270.f},
                      AlignCase{TextAlign::Right, 440.f}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    renderer_->BeginFrame(size_.x, size_.y, kBlack);
    EXPECT_EQ(renderer_->DrawText("Brawl 123", c.x, 200, 40, kWhite, c.align), size);
    const Box ink = Find(Grab(), kWhite, 0.3f);
    ASSERT_FALSE(ink.Empty());
    const float left = c.align == TextAlign::Left     ? c.x
                       : c.align == TextAlign::Centre ? c.x - size.x / 2
                                                      : c.x - size.x;
    EXPECT_GE(ink.x0, left - 1);
    EXPECT_LE(ink.x1, left + size.x + 1);
    // Staying inside the box would also hold for a text cut short, so the ink must fill at least
    // 85 per cent of the measured width.
    EXPECT_GT(ink.x1 - ink.x0, size.x * 0.85f);
    EXPECT_GE(ink.y0, 200);
    EXPECT_LE(ink.y1, 200 + size.y);
  }

  // The outline sits behind the fill and around it, no further than its width.
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  // The returned size does not include the outline, so the checks below add its 4 pixels, plus one
  // for rounding: left of 100 the outline may reach 95 at the furthest.
  const glm::vec2 digits = renderer_->DrawText("88", 100, 300, 60, kWhite, TextAlign::Left, kRed, 4);
  const Frame f = Grab();
  const Box fill = Find(f, kWhite, 0.2f);
  const Box outline = Find(f, kRed, 0.2f);
  ASSERT_FALSE(fill.Empty());
  ASSERT_FALSE(outline.Empty());
  EXPECT_LT(outline.x0, fill.x0);
  EXPECT_GT(outline.x1, fill.x1);
  EXPECT_GE(outline.x0, 100 - 4 - 1);
  EXPECT_LE(outline.y1, 300 + static_cast<int>(digits.y) + 4 + 1);
  EXPECT_GT(f.Count({90, 290, digits.x + 20, digits.y + 20}, kRed, 0.2f), 200);
  EXPECT_TRUE(log_.empty());
}

// Texts are kept as colourless masks and coloured by the shader: what is drawn is the font's own
// coloured image (the fill over its outline, with their alphas and the opacity) laid over what was
// there, with every shader, and one mask serves the same text in other colours.
TEST_F(SdlRendererTest, TextMasksAreColouredAsTheFontsOwnImage) {
  const glm::vec4 background = Rgb(0x204060);
  struct Case {
    glm::vec4 fill, outline;
    int outlinePx;
    float opacity;
  } cases[] = {
      {Rgb(0xFFD040), Rgb(0x2B2350), 3, 1.f},
      {Rgb(0xFF8020, 0.8f), Rgb(0x102080, 0.6f), 4, 0.7f},
      {Rgb(0x000000), Rgb(0x000000), 3, 0.3f},  // the first one's drop shadow: the same mask
      {Rgb(0x40FF80), glm::vec4(0.f), 0, 1.f},
  };
  // A second font opened from the default path, the one the fixture gives its renderer, supplies
  // the expected image without going through GL.
  Font font;
  ASSERT_TRUE(font.IsOpen());
  for (bool fast : {false, true}) {
    renderer_->SetFastShaders(fast);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (fast ? "fast " : "full ") << c.outlinePx << " " << c.opacity);
      renderer_->BeginFrame(size_.x, size_.y, background);
      renderer_->DrawText("Gold 8", 40, 40, 40, c.fill, TextAlign::Left, c.outline,
                          static_cast<float>(c.outlinePx), c.opacity);
      const Frame f = Grab();
      const TextImage image = font.Render("Gold 8", 40, c.fill, TextAlign::Left, c.outline, c.outlinePx);
      ASSERT_GT(image.width, 0);
      float most = 0.f;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const std::uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
          // The opacity scales the image's own alpha: a fill alpha of 0.8 drawn at 0.7 gives 0.56,
          // so 0.44 of the background is left.
          const float a = p[3] / 255.f * c.opacity;
          // The image has a margin for the outline, so its first pixel lies that far up and left
          // of the drawing position: with an outline of 3 it falls on (37, 37).
          const glm::vec4 got = f.At(40 - c.outlinePx + x, 40 - c.outlinePx + y);
          // The image's colour is already multiplied by its alpha, so it is scaled by the opacity
          // alone and only the background is weighted by 1 - a.
          for (int k = 0; k < 3; ++k)
            most = std::max(most, std::abs(got[k] - (p[k] / 255.f * c.opacity + background[k] * (1.f - a))));
        }
      }
      EXPECT_LE(most * 255.f, 2.f);
    }
  }
  // The text and size stay the same, so the outlines 3, 4, 3 and 0 make three different masks. The
  // second round, with the fast shaders, adds none.
  EXPECT_EQ(renderer_->TextCacheSize(), 3u) << "one mask for each text, size and outline";
  EXPECT_TRUE(log_.empty());
}

TEST_F(SdlRendererTest, TextCacheDropsTheLeastRecentlyUsed) {
  // Releases the fixture's renderer before the replacement is made; plain assignment would build
  // the new one while the old one still held its GL objects.
  renderer_.reset();
  RendererOptions options;
  options.textCacheCapacity = 8;
  options.log = [this](const std::string& line) { log_.push_back(line); };
  renderer_ = std::make_unique<GlRenderer>(options);
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  // Forty different strings pass through a cache of eight. The most recent ones, "32" to "39", are
  // left, so "0" below is no longer there and has to be made again.
  for (int i = 0; i < 40; ++i) renderer_->DrawText(std::to_string(i), 10, 10, 20, kWhite);
  EXPECT_EQ(renderer_->TextCacheSize(), 8u);
  // An evicted string renders again as if new.
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  renderer_->DrawText("0", 100, 100, 40, kWhite);
  EXPECT_GT(Grab().Count({100, 100, 40, 50}, kWhite, 0.2f), 30);
  EXPECT_EQ(renderer_->TextCacheSize(), 8u);
  EXPECT_TRUE(log_.empty());
}

// Texts share atlas pages, so they batch with each other and with panels; once every page is full the
// oldest is reused, without spoiling a text queued from it earlier in the frame.
TEST_F(SdlRendererTest, TextsShareAtlasPagesAndReuseTheOldest) {
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  renderer_->DrawRect({0, 0, 50, 50}, kBlue);
  renderer_->DrawText("12,450", 10, 10, 30, kWhite, TextAlign::Left, kRed, 3);
  renderer_->DrawRect({60, 0, 50, 50}, kBlue);
  renderer_->DrawText("Merge", 10, 60, 30, kWhite);
  // Quads still in the queue have not become a draw yet, so the count can be checked only after a
  // flush.
  renderer_->Flush();
  EXPECT_EQ(renderer_->Stats().uiDraws, 1);

  // Each frame a kept text, then a new large one below it: the pages fill and are reused in turn,
  // the kept text's own page among them while it is queued.
  const glm::vec2 box = renderer_->MeasureText("Atlas", 60);
  const Rect first{10, 10, box.x, box.y};
  for (int i = 0; i < 48; ++i) {
    SCOPED_TRACE(i);
    renderer_->BeginFrame(size_.x, size_.y, kBlack);
    renderer_->DrawText("Atlas", 10, 10, 60, kRed);
    // The changing number makes each string new to the cache, and the large size uses up page
    // space quickly. "Atlas" above is asked for in each frame, so it has to survive while pages
    // are reused around it.
    renderer_->DrawText("W" + std::to_string(i) + "W", 10, 500, 180, kGreen);
    const Frame f = Grab();
    ASSERT_GT(f.Count(first, kRed, 0.2f), 100);
    ASSERT_EQ(f.Count(first, kGreen, 0.4f), 0) << "the kept text's page was reused under it";
    ASSERT_GT(f.Count({10, 500, 400, 200}, kGreen, 0.2f), 1000);
  }
  EXPECT_TRUE(log_.empty());
}

// A renderer without a font has to stay usable: text measures as zero and draws nothing, while
// panels still appear. The drawing and the measuring call together log one line, and it names the
// file so that a wrong path can be found.
TEST_F(SdlRendererTest, MissingFontIsOneLogLineAndNoText) {
  renderer_.reset();
  RendererOptions options;
  options.fontPath = "/nonexistent/NoSuchFont.ttf";
  options.log = [this](const std::string& line) { log_.push_back(line); };
  renderer_ = std::make_unique<GlRenderer>(options);
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  EXPECT_EQ(renderer_->DrawText("12,450", 10, 10, 30, kWhite), glm::vec2(0.f));
  EXPECT_EQ(renderer_->MeasureText("12,450", 30), glm::vec2(0.f));
  renderer_->DrawRect({0, 0, 10, 10}, kRed);
  EXPECT_TRUE(Near(Grab().At(5, 5), kRed)) << "everything else still draws";
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("NoSuchFont.ttf"), std::string::npos);
}

// UI quads are queued: a run sharing one texture (untextured ones join any) is one draw, a quad with
// another texture starts the next, and the picture keeps the call order across the breaks.
TEST_F(SdlRendererTest, UiQuadsShareADrawUntilTheTextureChanges) {
  // Four by four pixels of four bytes each, all 255, is an opaque white picture. Clearing the
  // first two bytes of each pixel below leaves blue.
  const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
  const std::vector<std::uint8_t> blue = [] {
    std::vector<std::uint8_t> p(4 * 4 * 4, 255);
    for (size_t i = 0; i < p.size(); i += 4) p[i] = p[i + 1] = 0;
    return p;
  }();
  // Queued quads are drawn at the flush, so both textures must live until Grab. As locals of the
  // test they are also destroyed before TearDown closes the window and its context.
  const Texture a = Texture::FromRgba(4, 4, white.data());
  const Texture b = Texture::FromRgba(4, 4, blue.data());
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  for (int i = 0; i < 10; ++i) renderer_->DrawRect({10.f * static_cast<float>(i), 10, 8, 8}, kGreen, 2);
  renderer_->DrawImage(a, {100, 100, 100, 100}, kRed);  // textured, joins the panels
  renderer_->DrawRect({150, 150, 100, 100}, kGreen);    // over the image
  renderer_->DrawImage(a, {300, 100, 50, 50});
  renderer_->DrawImage(b, {120, 120, 20, 20});  // another texture: a second draw, over the red
  renderer_->DrawImage(a, {130, 130, 20, 20});  // back to the first: a third, over the blue
  const Frame f = Grab();
  EXPECT_EQ(renderer_->Stats().uiQuads, 15);
  // The ten panels, the first image, the panel over it and the second image with the same texture
  // make one draw. The blue image is the second, and going back to the first texture makes the
  // third.
  EXPECT_EQ(renderer_->Stats().uiDraws, 3);
  EXPECT_TRUE(Near(f.At(110, 110), kRed));
  EXPECT_TRUE(Near(f.At(175, 175), kGreen)) << "the later panel is on top of the image";
  EXPECT_TRUE(Near(f.At(125, 125), kBlue));
  // The blue image covers 120..139 and the white one 130..149 both ways, so this pixel is white
  // over red. Merging the third draw into the first would have put the white under the blue.
  EXPECT_TRUE(Near(f.At(145, 145), kWhite)) << "the later image is on top of the other texture";
  EXPECT_TRUE(Near(f.At(14, 14), kGreen));

  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  EXPECT_EQ(renderer_->Stats().uiDraws, 0) << "counted per frame";
  renderer_->Flush();
  EXPECT_EQ(renderer_->Stats().uiDraws, 0) << "nothing queued, nothing drawn";
}

// GL counts framebuffer rows from the bottom while the UI counts from the top, so a target shown
// as an image comes out upside down unless one side is flipped. The test runs with and without
// multisampling, since a multisampled target has to be resolved into a plain texture before it can
// be shown.
TEST_F(SdlRendererTest, RenderTargetShowsUprightInTheUi) {
  for (int samples : {0, 4}) {
    SCOPED_TRACE(samples);
    RenderTarget target = RenderTarget::Create(64, 64, samples);
    ASSERT_TRUE(target.Valid());
    renderer_->BeginFrame(size_.x, size_.y, kBlack);
    renderer_->BindTarget(target);
    renderer_->Clear(kBlue);
    renderer_->DrawRect({0, 0, 64, 32}, kRed);  // the target's top half, in its own pixels
    renderer_->BindScreen();
    renderer_->DrawImage(target, {100, 100, 128, 128});
    // The source rectangle is in fractions of the target with y down, so 0.5..1 picks the blue
    // lower half and the whole image is blue from its first row.
    renderer_->DrawImage(target, {300, 100, 128, 128}, kWhite, {0.f, 0.5f, 1.f, 1.f});  // bottom half only
    const Frame f = Grab();
    EXPECT_TRUE(Near(f.At(164, 120), kRed));
    EXPECT_TRUE(Near(f.At(164, 210), kBlue));
    EXPECT_TRUE(Near(f.At(364, 110), kBlue));
    EXPECT_TRUE(Near(f.At(90, 90), kBlack)) << "the screen was not cleared by the target";
  }
  // A target of zero width is invalid. Binding it must not redirect drawing, so the panel lands on
  // the screen, and creating and binding it leave one log line between them.
  RenderTarget bad = RenderTarget::Create(0, 64);
  EXPECT_FALSE(bad.Valid());
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  renderer_->BindTarget(bad);
  renderer_->DrawRect({0, 0, 20, 20}, kGreen);
  EXPECT_TRUE(Near(Grab().At(10, 10), kGreen)) << "drawing stays on the screen";
  EXPECT_EQ(log_.size(), 1u);
}

// Adds a camera to the fixture and keeps its view matrix, so that tests can ask which pixel a
// world point falls on.
class SdlSceneTest : public SdlRendererTest {
 protected:
  // Sets the renderer's camera only. Tests go through Camera(), which also stores the view;
  // calling this directly would leave Project() working with an old one.
  void LookAt(glm::vec3 eye, glm::vec3 target) {
    renderer_->SetCamera(
        glm::lookAt(eye, target, {0.f, 1.f, 0.f}),
        GlRenderer::Perspective(40.f, static_cast<float>(size_.x) / static_cast<float>(size_.y)));
  }
  // Must use the same field of view and aspect as LookAt. After the division by w, x of -1..1 maps
  // to 0..width and y is turned over, because clip space points up and pixels count down: the
  // point the camera looks at lands near (270, 480) in a 540 by 960 window. The point has to be in
  // front of the camera.
  glm::ivec2 Project(glm::vec3 p) const {
    const glm::mat4 vp =
        GlRenderer::Perspective(40.f, static_cast<float>(size_.x) / static_cast<float>(size_.y)) * view_;
    const glm::vec4 c = vp * glm::vec4(p, 1.f);
    return {static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(size_.x)),
            static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(size_.y))};
  }
  void Camera(glm::vec3 eye, glm::vec3 target) {
    view_ = glm::lookAt(eye, target, {0.f, 1.f, 0.f});
    LookAt(eye, target);
  }
  // The name is the cache key, so a different shape needs a different name.
  const Mesh& Sphere() {
    return renderer_->Meshes().Get("sphere", [] { return MeshBuilder().Sphere(1.f, kWhite).Take(); });
  }
  const Mesh& Cube() {
    return renderer_->Meshes().Get("cube", [] { return MeshBuilder().Box({1.f, 1.f, 1.f}, kWhite).Take(); });
  }
  glm::mat4 view_{1.f};
};

TEST_F(SdlSceneTest, MeshesAreLitTintedDepthTestedAndBlended) {
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  Camera({0.f, 0.f, 6.f}, {0.f, 0.f, 0.f});
  renderer_->DrawMesh(Sphere(), glm::mat4(1.f));
  Frame f = Grab();
  // The key light comes from the upper right front: that side is brighter than the lower left.
  const glm::vec4 lit = f.At(Project({0.5f, 0.5f, 0.7f}).x, Project({0.5f, 0.5f, 0.7f}).y);
  // Both sample points are close to length 1, so they lie about on the surface of the unit sphere:
  // the first towards the light, this one away from it but still facing the camera.
  const glm::vec4 dark = f.At(Project({-0.6f, -0.6f, 0.5f}).x, Project({-0.6f, -0.6f, 0.5f}).y);
  EXPECT_GT(lit.r + lit.g + lit.b, dark.r + dark.g + dark.b + 0.5f);
  EXPECT_GT(dark.r + dark.g + dark.b, 0.3f) << "ambient keeps the shadow side visible";
  EXPECT_GT(lit.r, lit.b) << "warm key light";
  EXPECT_LT(lit.r, 0.999f) << "no blown-out white";

  // Depth: the near red cube wins although drawn first; the half-transparent blue one in front mixes in.
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  renderer_->DrawMesh(Cube(), At({0.f, 0.f, 1.f}), kRed);
  // Three times the size and centred at z = -1, its front face is at 0.5, behind the red cube's
  // front at 1.5. It is drawn later, so only the depth test keeps the red one visible.
  renderer_->DrawMesh(Cube(), At({0.f, 0.f, -1.f}, glm::vec3(3.f)), kGreen);
  // Comes last so that the opaque colours it blends with are already there. It spans x 0.05..0.55,
  // which leaves the left part of the red cube uncovered for the sample at x = -0.2.
  renderer_->DrawMesh(Cube(), At({0.3f, 0.f, 2.f}, glm::vec3(0.5f)), {0.f, 0.f, 1.f, 0.5f});
  f = Grab();
  const glm::ivec2 centre = Project({-0.2f, 0.f, 1.5f});
  const glm::vec4 red = f.At(centre.x, centre.y);
  EXPECT_GT(red.r, 0.4f);
  EXPECT_LT(red.g, 0.1f);
  const glm::ivec2 mixed = Project({0.3f, 0.f, 2.25f});
  const glm::vec4 m = f.At(mixed.x, mixed.y);
  EXPECT_GT(m.b, 0.15f);
  EXPECT_GT(m.r, 0.15f) << "the red cube shows through";
  // On the green cube's front face, which reaches 1.5 to each side, and clear of the red cube,
  // which ends at 0.5.
  const glm::ivec2 far = Project({1.2f, 1.2f, 0.5f});
  EXPECT_GT(f.At(far.x, far.y).g, 0.3f) << "the big green cube behind";
}

TEST_F(SdlSceneTest, ShadowsDarkenTheGroundAndParticlesGlow) {
  renderer_->BeginFrame(size_.x, size_.y, kBlack);
  // The small z offset is needed: looking straight down would make the view direction parallel to
  // the up vector, and lookAt would divide by a zero length.
  Camera({0.f, 9.f, 0.01f}, {0.f, 0.f, 0.f});
  renderer_->DrawMesh(Cube(), At({0.f, -0.5f, 0.f}, {8.f, 1.f, 8.f}));  // ground, top at y = 0
  renderer_->DrawShadow({0.f, 0.f, 0.f}, 1.f, 0.8f);
  const std::vector<Particle> sparks = {{{0.f, 0.5f, 2.f}, 0.8f, {1.f, 0.2f, 0.2f, 1.f}}};
  renderer_->DrawParticles(sparks, ParticleBlend::Additive);
  const std::vector<Particle> smoke = {{{0.f, 0.5f, -2.f}, 0.8f, {0.f, 0.f, 0.f, 1.f}}};
  renderer_->DrawParticles(smoke, ParticleBlend::Alpha);
  const Frame f = Grab();
  auto at = [&](glm::vec3 p) {
    const glm::ivec2 s = Project(p);
    return f.At(s.x, s.y);
  };
  auto sum = [](glm::vec4 c) { return c.r + c.g + c.b; };
  // The reference for bare ground. It is about 1.98 from the shadow's centre, whose radius is 1,
  // and about 1.5 across from the spark, so neither touches it.
  const float ground = sum(at({1.4f, 0.f, 1.4f}));
  EXPECT_LT(sum(at({0.f, 0.f, 0.f})), ground - 0.6f) << "dark in the middle";
  EXPECT_NEAR(sum(at({0.f, 0.f, 0.98f})), ground, 0.1f) << "soft to nothing at the radius";
  EXPECT_GT(sum(at({0.f, 0.f, 0.5f})), sum(at({0.f, 0.f, 0.f})) + 0.1f) << "radial falloff";
  const glm::vec4 spark = at({0.f, 0.5f, 2.f});
  EXPECT_GT(spark.r, 0.99f) << "additive glow on the ground";
  // A particle's size is its full width, so this one reaches 0.4 from its centre. The point at
  // 0.39 both ways is inside that square but 0.55 away from the middle, outside the disc.
  EXPECT_NEAR(sum(at({0.39f, 0.5f, 2.f + 0.39f})), ground, 0.1f) << "round sprite, not a square";
  EXPECT_LT(sum(at({0.f, 0.5f, -2.f})), ground - 1.5f) << "alpha smoke covers";
}

// A driver without GL (as SDL's dummy one) is a runtime_error carrying SDL's reason, not a crash.
TEST(SdlWindowTest, NoGlDriverThrowsWithTheReason) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // A copy, since changing the environment may invalidate the pointer from getenv. The pointer
  // itself is later only compared with null, to tell an unset variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  try {
    Window window;
    // Reached only if the constructor did not throw, which is the failure this test looks for.
    ADD_FAILURE() << "a GL window on the dummy driver";
  } catch (const std::runtime_error& e) {
    // A message longer than the fixed prefix has a reason after it. The wording of that reason
    // belongs to SDL, so it is not compared.
    EXPECT_GT(std::string(e.what()).size(), std::string("cannot create a GL ES 3.0 window: ").size());
  }
  if (old != nullptr) {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  // The destructor does not run for an object whose constructor threw, so the constructor has to
  // undo the video initialisation itself.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the failed window released the video subsystem";
}

// ---------------------------------------------------------------------------------------------
// The demo: a playground corner with two toy boxers, effects and the HUD.

MeshData BoxerMesh(glm::vec4 team, glm::vec4 gloves) {
  const glm::vec4 skin = Rgb(0xFFBE8F);
  const glm::vec4 dark = Rgb(0x2E2640);
  const glm::vec4 hair = Rgb(0x6B3F2A);
  const glm::vec4 white = Rgb(0xFFFFFF);
  // The figure stands on y = 0 and faces +z, so callers can place it with a plain move and turn it
  // about y. Parts are simple solids pushed into each other, which hides the joints without any
  // cutting.
  MeshBuilder b;
  for (float side : {-1.f, 1.f}) {
    // Height 0.14 with its centre at 0.07 puts the sole exactly at y = 0.
    b.RoundedBox({0.2f, 0.14f, 0.32f}, 0.06f, dark, At({side * 0.15f, 0.07f, 0.04f}));  // shoe
    b.Cylinder(0.075f, 0.08f, white, At({side * 0.15f, 0.16f, 0.f}));                   // sock
    b.Capsule(0.075f, 0.36f, skin, At({side * 0.15f, 0.32f, 0.f}));                     // leg
  }
  b.Cylinder(0.27f, 0.26f, team, At({0.f, 0.55f, 0.f}, {1.f, 1.f, 0.85f}));                       // trunks
  b.Torus(0.265f, 0.035f, white, At({0.f, 0.68f, 0.f}, {1.f, 1.f, 0.85f}));                       // waistband
  b.Capsule(0.27f, 0.72f, skin, At({0.f, 0.88f, 0.f}, {1.f, 1.f, 0.85f}));                        // body
  // Spans 1.12 to 1.78 and so sinks into the body, whose top is at 0.88 + 0.36 = 1.24.
  b.Sphere(0.33f, skin, At({0.f, 1.45f, 0.f}));                                                   // head
  // Slightly larger than the head but moved up and back: its front reaches z = 0.285, behind the
  // face, so the crown is covered and the face is left free.
  b.Sphere(0.345f, hair, At({0.f, 1.5f, -0.06f}, {1.f, 0.95f, 1.f}));                             // hair cap
  b.Torus(0.3f, 0.05f, team, glm::rotate(At({0.f, 1.6f, 0.f}), glm::radians(-14.f), {1, 0, 0}));  // headband
  b.Sphere(0.055f, skin, At({0.f, 1.4f, 0.33f}));                                                 // nose
  for (float side : {-1.f, 1.f}) {
    b.Sphere(0.055f, dark, At({side * 0.12f, 1.47f, 0.29f}, {0.85f, 1.25f, 0.6f}));        // eye
    // The eye's front is at 0.29 + 0.055 * 0.6 = 0.323, so a shine centred at 0.322 stands out of
    // it. The extra 0.018 is not multiplied by side, which puts both shines on the same side of
    // their eyes, as one light would.
    b.Sphere(0.018f, white, At({side * 0.12f + 0.018f, 1.5f, 0.322f}));                    // eye shine
    b.Sphere(0.055f, Rgb(0xFF8C8C), At({side * 0.2f, 1.37f, 0.26f}, {1.f, 0.55f, 0.4f}));  // cheek
    b.Sphere(0.075f, skin, At({side * 0.33f, 1.44f, 0.f}, {0.5f, 1.f, 1.f}));              // ear
    // Arm from the shoulder down and forward to a big round glove.
    const glm::mat4 arm = glm::rotate(At({side * 0.3f, 1.02f, 0.12f}), glm::radians(-55.f), {1, 0, 0});
    // Turning by -55 degrees about x swings the lower end of the upright capsule forward to the
    // glove and its upper end back to the shoulder. The further 12 degrees are mirrored by side.
    b.Capsule(0.07f, 0.36f, skin, glm::rotate(arm, glm::radians(side * 12.f), {0, 0, 1}));
    b.Cylinder(0.1f, 0.08f, white,
               glm::rotate(At({side * 0.31f, 0.98f, 0.27f}), glm::radians(-55.f), {1, 0, 0}));
    b.Sphere(0.18f, gloves, At({side * 0.31f, 0.98f, 0.41f}, {1.f, 0.95f, 1.15f}));  // glove
    b.Sphere(0.075f, gloves, At({side * 0.16f, 1.04f, 0.39f}));                      // thumb
  }
  return b.Take();
}

MeshData PlatformMesh(glm::vec4 top) {
  // The slabs overlap, so no gap shows between them: the base reaches down to -0.55 while the
  // earth starts at -0.425, and the grass begins at -0.14, below the base's top at -0.05.
  MeshBuilder b;
  b.RoundedBox({1.25f, 0.5f, 1.25f}, 0.18f, Rgb(0xE8B878), At({0.f, -0.3f, 0.f}));   // sandy base
  b.RoundedBox({1.05f, 0.35f, 1.05f}, 0.16f, Rgb(0xC98F5A), At({0.f, -0.6f, 0.f}));  // earth under it
  b.RoundedBox({1.3f, 0.16f, 1.3f}, 0.08f, top, At({0.f, -0.06f, 0.f}));             // grass top at y = 0
  return b.Take();
}

// Later calls cover earlier ones, so each widget goes shadow, panel, content, text. Positions are
// taken from the window's edges and sizes are fixed: the right panel starts at w - 230 and is 210
// wide, which leaves the same margin of 20 as on the left.
void DrawHud(GlRenderer& r, float w, float h, const RenderTarget& showroom) {
  const glm::vec4 white = Rgb(0xFFFFFF);
  const glm::vec4 ink = Rgb(0x2B2350);
  const glm::vec4 shadow = Rgb(0x1B1640, 0.35f);
  // Gold counter.
  r.DrawRectShadow({22, 30, 210, 64}, 32, 10, shadow);
  r.DrawGradientRect({20, 24, 210, 64}, Rgb(0x4B3F8F), Rgb(0x362C6E), 32, Rgb(0x241C4D), 3);
  r.DrawCircle({52, 56}, 27, Rgb(0xFFC93C), Rgb(0xE08E00), 4);
  r.DrawText("$", 52, 36, 32, Rgb(0xB86A00), TextAlign::Centre);
  r.DrawText("12,450", 90, 38, 34, white, TextAlign::Left, ink, 3);
  // Level and experience bar.
  r.DrawRectShadow({w - 232, 30, 210, 64}, 32, 10, shadow);
  r.DrawGradientRect({w - 230, 24, 210, 64}, Rgb(0x4B3F8F), Rgb(0x362C6E), 32, Rgb(0x241C4D), 3);
  r.DrawCircle({w - 198, 56}, 27, Rgb(0x46D2FF), Rgb(0x1E8FD0), 4);
  r.DrawText("7", w - 198, 37, 32, white, TextAlign::Centre, ink, 3);
  r.DrawRect({w - 162, 47, 128, 20}, Rgb(0x1E1845), 10);
  // Uses the same rectangle and radius as the track below it, so the fill keeps the rounded left
  // end; 0.62 of 128 is about 79 pixels.
  r.DrawFilled({w - 162, 47, 128, 20}, Rgb(0x7CF06A), 10, FillMethod::Horizontal, 0.62f, FillOrigin::Left);
  r.DrawText("62%", w - 98, 46, 17, white, TextAlign::Centre, ink, 2);

  // Showroom card: a second camera's picture of the new boxer.
  const Rect card{w - 170, 120, 150, 190};
  r.DrawRectShadow({card.x + 2, card.y + 6, card.w, card.h}, 26, 12, shadow);
  r.DrawGradientRect(card, Rgb(0xFFF4D6), Rgb(0xFFD98A), 26, white, 4);
  // 150 - 24 by 190 - 58 gives 126 by 132, the shape of the showroom targets the tests create, so
  // the picture is not stretched. A new card size needs new target sizes.
  r.DrawImage(showroom, {card.x + 12, card.y + 12, card.w - 24, card.h - 58}, white, {0, 0, 1, 1}, 18);
  r.DrawText("NEW!", card.x + card.w / 2, card.y + card.h - 42, 26, Rgb(0xFF5A5F), TextAlign::Centre, white,
             3);

  // Buy button with price.
  const Rect buy{w / 2 - 150, h - 150, 300, 104};
  r.DrawRectShadow({buy.x, buy.y + 10, buy.w, buy.h}, 34, 6, Rgb(0x1B6B1F, 0.55f));
  r.DrawGradientRect(buy, Rgb(0x8BF26B), Rgb(0x3EBF3A), 34, Rgb(0x2A8F2A), 4);
  r.DrawRect({buy.x + 14, buy.y + 10, buy.w - 28, 26}, Rgb(0xFFFFFF, 0.28f), 13);  // glossy highlight
  r.DrawText("BUY", w / 2, buy.y + 14, 44, white, TextAlign::Centre, Rgb(0x1F7A22), 4);
  r.DrawCircle({w / 2 - 44, buy.y + 80}, 13, Rgb(0xFFC93C), Rgb(0xE08E00), 3);
  r.DrawText("125", w / 2 - 24, buy.y + 65, 26, white, TextAlign::Left, Rgb(0x1F7A22), 3);

  // Battle button: orange disc with a radial cooldown sweep.
  const glm::vec2 fight{w - 84, h - 100};
  r.DrawCircle({fight.x, fight.y + 7}, 58, Rgb(0x8A3A00, 0.45f));
  r.DrawCircle(fight, 58, Rgb(0xFF9F2E), Rgb(0xC4560B), 4);
  // A square of 108 with radius 54 is a disc, 4 smaller in radius than the button, so the border
  // stays uncovered. 0.35 of a turn is 126 degrees, running counter-clockwise from the top over
  // the upper left.
  r.DrawFilled({fight.x - 54, fight.y - 54, 108, 108}, Rgb(0x2B2350, 0.45f), 54, FillMethod::Radial360, 0.35f,
               FillOrigin::Top, false);
  r.DrawText("3", fight.x, fight.y - 32, 52, white, TextAlign::Centre, Rgb(0xA1430A), 4);
  r.DrawText("FIGHT", fight.x, fight.y + 24, 20, white, TextAlign::Centre, Rgb(0xA1430A), 3);

  // Speed boost button on the left: vertical fill gauge.
  const Rect boost{24, h - 150, 88, 104};
  r.DrawRectShadow({boost.x, boost.y + 8, boost.w, boost.h}, 26, 6, Rgb(0x0E3B6B, 0.5f));
  r.DrawGradientRect(boost, Rgb(0x6FD3FF), Rgb(0x2F8CE0), 26, Rgb(0x1F64B0), 4);
  // Set in by 4 on each side to leave the border free, with the corner radius reduced from 26 to
  // 22 to stay parallel to it. The gauge fills 0.55 of 96, about 53 pixels, from below.
  r.DrawFilled({boost.x + 4, boost.y + 4, boost.w - 8, boost.h - 8}, Rgb(0xFFFFFF, 0.3f), 22,
               FillMethod::Vertical, 0.55f, FillOrigin::Bottom);
  r.DrawText("x2", boost.x + boost.w / 2, boost.y + 22, 38, white, TextAlign::Centre, Rgb(0x1F5FA8), 3);
  r.DrawText("0:24", boost.x + boost.w / 2, boost.y + 68, 18, white, TextAlign::Centre, Rgb(0x1F5FA8), 2);
}

// Scatters by arithmetic instead of random numbers, so the demo picture is the same in each run.
// The fractional part of i times a fixed step jumps about within 0..1: for i = 1 the radius is
// 0.35 + 0.45 * 0.618 = 0.63. Heights stay between 0.3 and 1.7 above the given point.
std::vector<Particle> Sparkles(glm::vec3 centre) {
  std::vector<Particle> out;
  for (int i = 0; i < 28; ++i) {
    const float a = static_cast<float>(i) * 2.399963f;  // golden angle spreads them evenly
    const float r = 0.35f + 0.45f * std::fmod(static_cast<float>(i) * 0.618f, 1.f);
    const float y = 0.3f + 1.4f * std::fmod(static_cast<float>(i) * 0.377f, 1.f);
    const glm::vec4 colour = i % 3 == 0   ? Rgb(0xFFFFFF, 0.9f)
                             : i % 3 == 1 ? Rgb(0xFFE066, 0.9f)
                                          : Rgb(0xFFA8E0, 0.8f);
    out.push_back({centre + glm::vec3(std::cos(a) * r, y, std::sin(a) * r),
                   0.1f + 0.12f * std::fmod(static_cast<float>(i) * 0.53f, 1.f), colour});
  }
  return out;
}

std::vector<Particle> Dust(glm::vec3 centre) {
  std::vector<Particle> out;
  for (int i = 0; i < 9; ++i) {
    // Nine puffs 40 degrees apart on an ellipse of 0.5 by 0.4; the remainders vary height and size
    // so that the ring does not look regular.
    const float a = static_cast<float>(i) / 9.f * 6.2831853f;
    out.push_back({centre + glm::vec3(std::cos(a) * 0.5f, 0.12f + 0.05f * static_cast<float>(i % 3),
                                      std::sin(a) * 0.4f),
                   0.35f + 0.05f * static_cast<float>(i % 4), Rgb(0xFFFFFF, 0.55f)});
  }
  return out;
}

// Shared by the drawing and the checks, so a changed sky colour does not break the comparison with
// the pixel at the top.
struct DemoColours {
  glm::vec4 skyTop = Rgb(0x3E9BF2);
  glm::vec4 skyBottom = Rgb(0xA6D8FF);
};

// Draws from back to front: sky, clouds, platforms, ground shadows, boxers, particles, then the
// HUD over everything. Blended things mix with what is already in the frame, so moving them ahead
// of the solid meshes behind them would change the picture. The showroom target must be drawn
// beforehand, as the HUD shows it.
void DrawDemo(GlRenderer& r, int w, int h, const RenderTarget& showroom, const DemoColours& colours) {
  MeshCache& meshes = r.Meshes();
  // These references are held while further meshes are requested, so the cache must not move a
  // stored mesh when it grows.
  const Mesh& boxerRed = meshes.Get("boxer_red", [] { return BoxerMesh(Rgb(0xFF4D5E), Rgb(0xE8283C)); });
  const Mesh& boxerBlue = meshes.Get("boxer_blue", [] { return BoxerMesh(Rgb(0x3D7BFF), Rgb(0x2456E0)); });
  const Mesh& boxerGold = meshes.Get("boxer_gold", [] { return BoxerMesh(Rgb(0xFFC233), Rgb(0xFF9F1C)); });
  const Mesh& grassA = meshes.Get("platform_a", [] { return PlatformMesh(Rgb(0x7BD65A)); });
  const Mesh& grassB = meshes.Get("platform_b", [] { return PlatformMesh(Rgb(0x9BE36C)); });

  r.DrawSky(colours.skyTop, colours.skyBottom);
  // Converted before dividing, because 540 / 960 in integers would be 0.
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  r.SetCamera(glm::lookAt(glm::vec3(0.f, 11.f, 10.6f), glm::vec3(0.f, 0.f, -0.45f), glm::vec3(0, 1, 0)),
              GlRenderer::Perspective(40.f, aspect));
  // Soft clouds drifting below and behind the floating field.
  std::vector<Particle> clouds;
  // Adds four overlapping puffs in a row, every other one raised and the two outer ones at 0.8 of
  // the size. For a size of 2.4 the first sits 1.5 * 2.4 * 0.33 = 1.19 left of the centre.
  auto cloud = [&](glm::vec3 c, float size) {
    for (int k = 0; k < 4; ++k) {
      const float dx = (static_cast<float>(k) - 1.5f) * size * 0.33f;
      clouds.push_back({c + glm::vec3(dx, static_cast<float>(k % 2) * size * 0.12f, 0.f),
                        size * (k % 3 == 0 ? 0.8f : 1.f), Rgb(0xFFFFFF, 0.8f)});
    }
  };
  cloud({-3.6f, -2.2f, 3.6f}, 2.4f);
  cloud({1.2f, -2.6f, 4.6f}, 2.8f);
  cloud({4.4f, -2.0f, 2.8f}, 2.2f);
  cloud({-4.6f, -3.f, -4.5f}, 3.f);
  cloud({4.8f, -3.2f, -3.f}, 2.6f);
  r.DrawParticles(clouds, ParticleBlend::Alpha);
  // A platform is 1.3 wide and drawn at 0.92, about 1.2, so this spacing leaves a gap of roughly
  // 0.18. The centres lie at -2.07, -0.69, 0.69 and 2.07.
  const float spacing = 1.38f;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const glm::vec3 p((static_cast<float>(col) - 1.5f) * spacing, 0.f,
                        (static_cast<float>(row) - 1.5f) * spacing);
      r.DrawMesh((row + col) % 2 == 0 ? grassA : grassB, At(p, glm::vec3(0.92f)));
    }
  }
  // Odd halves of the spacing are platform centres: red is in column 1, row 2 and blue beside it
  // in column 2. Other multiples would put a boxer over a gap.
  const glm::vec3 redPos(-0.5f * spacing, 0.f, 0.5f * spacing);
  const glm::vec3 bluePos(0.5f * spacing, 0.f, 0.5f * spacing);
  const glm::vec3 thirdPos(-1.5f * spacing, 0.f, -1.5f * spacing);
  // After the platforms they darken and before the boxers, who then stand over their own shadows.
  for (glm::vec3 p : {redPos, bluePos, thirdPos}) r.DrawShadow(p, 0.6f, 0.75f);
  const glm::vec3 boxerScale(1.2f);
  // Read from the right: scale, turn, then move, so the boxer turns on the spot. A positive angle
  // swings the +z face towards +x; red at 35 and blue at -35 degrees therefore turn towards each
  // other.
  r.DrawMesh(boxerRed, glm::scale(glm::rotate(At(redPos), glm::radians(35.f), {0, 1, 0}), boxerScale));
  r.DrawMesh(boxerBlue, glm::scale(glm::rotate(At(bluePos), glm::radians(-35.f), {0, 1, 0}), boxerScale));
  r.DrawMesh(boxerGold, glm::scale(glm::rotate(At(thirdPos), glm::radians(20.f), {0, 1, 0}), boxerScale));
  r.DrawParticles(Dust(thirdPos), ParticleBlend::Alpha);
  const std::vector<Particle> sparkles = Sparkles(bluePos);
  r.DrawParticles(sparkles, ParticleBlend::Additive);
  DrawHud(r, static_cast<float>(w), static_cast<float>(h), showroom);
}

void DrawShowroom(GlRenderer& r, const RenderTarget& target) {
  // Looks the mesh up without building it, so the caller must have asked for it before. If it is
  // not there the pointer is null and the picture holds just the shadow.
  const Mesh* boxer = r.Meshes().Find("boxer_blue");
  r.BindTarget(target);
  // Cleared to alpha 0, so the card's gradient shows around the boxer when the target is drawn as
  // an image.
  r.Clear(Rgb(0x000000, 0.f));
  r.SetCamera(glm::lookAt(glm::vec3(0.f, 1.2f, 3.f), glm::vec3(0.f, 0.85f, 0.f), glm::vec3(0, 1, 0)),
              GlRenderer::Perspective(
                  35.f, static_cast<float>(target.Width()) / static_cast<float>(target.Height())));
  r.DrawShadow({0.f, 0.f, 0.f}, 0.55f, 0.4f);
  if (boxer != nullptr) r.DrawMesh(*boxer, glm::rotate(glm::mat4(1.f), glm::radians(-20.f), {0, 1, 0}));
  // Sends later drawing back to the window; without it the demo that follows would go into the
  // target it is meant to show.
  r.BindScreen();
}

TEST_F(SdlRendererTest, DemoSceneLooksLikeTheGame) {
  const int w = size_.x;
  const int h = size_.y;
  const DemoColours colours;
  // Twice the 126 by 132 pixels the card gives the picture, in the same proportion, so it is
  // scaled down evenly.
  RenderTarget showroom = RenderTarget::Create(252, 264);
  ASSERT_TRUE(showroom.Valid());
  renderer_->BeginFrame(w, h);
  // The showroom is drawn before the demo builds its meshes, and it only looks this one up, so it
  // has to be in the cache by now.
  renderer_->Meshes().Get("boxer_blue", [] { return BoxerMesh(Rgb(0x3D7BFF), Rgb(0x2456E0)); });
  DrawShowroom(*renderer_, showroom);
  DrawDemo(*renderer_, w, h, showroom, colours);
  const Frame frame = Grab();

  const std::string path = (std::filesystem::path(::testing::TempDir()) / "brawlyard_demo.png").string();
  EXPECT_TRUE(window_->SavePng(path));
  // Naming a path in this variable writes a second copy there, next to the one in the test's
  // temporary directory.
  if (const char* copy = std::getenv("BRAWLYARD_DEMO_PNG")) {
    EXPECT_TRUE(window_->SavePng(copy));
  }

  // Sky at the very top, between the HUD panels.
  EXPECT_TRUE(Near(frame.At(w / 2, 2), colours.skyTop, 0.05f));
  // The buy button's green body under its label.
  EXPECT_TRUE(Near(frame.At(w / 2 + 100, h - 60), Rgb(0x46C33F), 0.08f));
  // White text pixels inside the gold counter, and its dark outline around them.
  EXPECT_GT(frame.Count({90, 38, 130, 40}, Rgb(0xFFFFFF), 0.06f), 150);
  // Four pixels wider on each side than the area used for the white text, to take in the outline
  // around it.
  EXPECT_GT(frame.Count({86, 34, 138, 48}, Rgb(0x2B2350), 0.08f), 100);
  // Radial cooldown: the swept part (counter-clockwise from the top, i.e. the upper left) is darker than
  // the same spot mirrored on the right.
  const glm::vec4 swept = frame.At(w - 84 - 30, h - 100 - 30);
  // The other sample is 45 degrees left of the top, within the 126 that are swept. This one is its
  // mirror image on the right, which a counter-clockwise sweep would reach only after 315 degrees.
  const glm::vec4 open = frame.At(w - 84 + 30, h - 100 - 30);
  EXPECT_LT(swept.r + swept.g + swept.b, open.r + open.g + open.b - 0.3f);
  // Something other than sky was drawn in the middle (platforms and boxers).
  EXPECT_FALSE(Near(frame.At(w / 2, h / 2), colours.skyTop, 0.1f));
  // The message is evaluated only when the check fails, and then log_ does have a first line.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

// The largest difference of any channel between two frames, in 1/255 steps.
float LargestDifference(const Frame& a, const Frame& b) {
  // Both frames must have the same size, as the first one's bounds are used for the two. Taking
  // the largest value instead of a mean lets a single wrong pixel show up.
  float most = 0.f;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const glm::vec4 p = a.At(x, y);
      const glm::vec4 q = b.At(x, y);
      most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  }
  return most * 255.f;
}

// The fast shaders are for a software rasteriser's sake: the UI they draw is the full shaders' picture
// (texts, panels, borders, blurred shadows, fills, images, in call order across the extra draws), and
// the sky differs only by the full shader's dither and its glow worked out per band.
TEST_F(SdlRendererTest, FastShadersDrawThePictureOfTheFullOnes) {
  const int w = size_.x;
  const int h = size_.y;
  // Exactly the 126 by 132 pixels of the card, without multisampling, so the image is shown one to
  // one.
  RenderTarget showroom = RenderTarget::Create(126, 132, 0);
  ASSERT_TRUE(showroom.Valid());
  renderer_->Meshes().Get("boxer_blue", [] { return BoxerMesh(Rgb(0x3D7BFF), Rgb(0x2456E0)); });
  // Draws one UI frame with the chosen shaders and returns it with its number of draws. The count
  // is read after Grab, because the flush in there is what turns the last queued quads into draws.
  auto ui = [&](bool fast) {
    renderer_->SetFastShaders(fast);
    renderer_->BeginFrame(w, h, kBlack);
    DrawShowroom(*renderer_, showroom);
    DrawHud(*renderer_, static_cast<float>(w), static_cast<float>(h), showroom);
    // A text over a textured image over a panel, each of its own kind: the order must hold.
    renderer_->DrawRect({200, 400, 120, 60}, kRed, 12, kWhite, 3);
    renderer_->DrawImage(showroom, {210, 410, 60, 40});
    renderer_->DrawText("OK", 230, 415, 30, kGreen, TextAlign::Left, kBlack, 2);
    Frame f = Grab();
    return std::make_pair(std::move(f), renderer_->Stats().uiDraws);
  };
  const auto [full, fullDraws] = ui(false);
  const auto [fast, fastDraws] = ui(true);
  EXPECT_TRUE(renderer_->FastShaders());
  // The full shaders can put panels, images and text into one draw, while the fast ones need a new
  // draw when the kind changes. The higher count shows that the fast ones were really in use.
  EXPECT_GT(fastDraws, fullDraws) << "the kinds of quad are drawn apart";
  EXPECT_LE(LargestDifference(full, fast), 2.f);

  auto sky = [&](bool fastSky) {
    renderer_->SetFastShaders(fastSky);
    renderer_->BeginFrame(w, h, kBlack);
    renderer_->DrawSky(Rgb(0x3E9BF2), Rgb(0xA6D8FF));
    return Grab();
  };
  EXPECT_LE(LargestDifference(sky(false), sky(true)), 3.f);
  EXPECT_TRUE(log_.empty());

  // Asked for before any frame, they start with the second: the first frame does not wait for them.
  RendererOptions options;
  options.fontPath = fontPath_;
  renderer_ = std::make_unique<GlRenderer>(options);
  renderer_->SetFastShaders(true);
  renderer_->BeginFrame(w, h, kBlack);
  EXPECT_FALSE(renderer_->FastShaders());
  renderer_->BeginFrame(w, h, kBlack);
  EXPECT_TRUE(renderer_->FastShaders());
}

}  // namespace
}  // namespace eng::sdl

// Leaks inside the GL driver itself, not ours (read by LeakSanitizer; unused otherwise).
extern "C" const char* __lsan_default_suppressions() {
  // One pattern per line, matched against the names of modules in a leak's call stack. They cover
  // the libraries PinGlDriver keeps loaded, since a module unloaded before the leak check could no
  // longer be named.
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\n";
}
