// The scene renderer on the offscreen driver: cameras and their conventions, layers, render targets
// shown on a canvas, the UI scaled from its reference resolution, world texts, shadows, letterboxing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
#include "render/WorldText.h"
#include "scene/World.h"
#include "sdl/GlRenderer.h"
#include "sdl/SceneRenderer.h"
#include "sdl/Window.h"
#include "support/WorldFixture.h"
#include "ui/Canvas.h"
#include "ui/Sprites.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace eng::sdl {
namespace {

constexpr int kW = 270;
constexpr int kH = 480;
const glm::vec4 kSky{0.1f, 0.1f, 0.1f, 1.f};

bool Near(glm::vec4 a, glm::vec4 b, float tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The offscreen GL driver stays loaded so that LeakSanitizer can name (and suppress) its own leaks.
void PinGlDriver() {
  static const bool pinned = [] {
    for (const char* lib :
         {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
  }();
  (void)pinned;
}

// The -z face of a MeshBuilder box alone (wound as every built mesh is): drawn only when culling takes
// the scene cameras' mirroring view into account, and culled away when seen from behind.
MeshData Card() {
  const MeshData box = MeshBuilder().Box(glm::vec3(1.f), glm::vec4(1.f)).Take();
  MeshData m;
  m.vertices = box.vertices;
  for (size_t i = 0; i + 2 < box.indices.size(); i += 3) {
    bool front = true;
    for (size_t k = 0; k < 3; ++k) front = front && box.vertices[box.indices[i + k]].normal.z < -0.5f;
    if (front) m.indices.insert(m.indices.end(), box.indices.begin() + i, box.indices.begin() + i + 3);
  }
  return m;
}

class SceneRenderTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PinGlDriver();
    try {
      WindowConfig config;
      config.width = kW;
      config.height = kH;
      config.msaaSamples = 0;
      window_ = std::make_unique<Window>(config);
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "no GL ES 3 context here: " << e.what();
    }
    RendererOptions options;
    options.log = [this](const std::string& line) { log_.push_back(line); };
    gl_ = std::make_unique<GlRenderer>(options);
    scene_ = std::make_unique<SceneRenderer>(*gl_, options.log);
    scene_->RegisterMesh("card", Card);
    scene_->targetSamples = 0;
    size_ = window_->DrawableSize();
    world->GetScreen() = {size_.x, size_.y};
  }
  void TearDown() override {
    scene_.reset();
    gl_.reset();
    window_.reset();
  }

  // A camera at `at` looking along +z (or straight down), clearing to kSky.
  Camera& MakeCamera(glm::vec3 at, bool down = false, const char* name = "Camera") {
    auto& obj = world->Create(name);
    obj.SetLocalPosition(at);
    if (down) obj.SetEulerAngles({90.f, 0.f, 0.f});
    auto& cam = obj.Add<Camera>();
    cam.clearColour = kSky;
    cam.fieldOfView = 60.f;
    return cam;
  }
  MeshRenderer& MakeMesh(const char* key, glm::vec3 at, glm::vec4 colour, glm::vec3 size = glm::vec3(1.f),
                         int layer = 0) {
    auto& obj = world->Create(key);
    obj.SetLocalPosition(at);
    obj.layer = layer;
    return obj.Add<MeshRenderer>(key, colour, size);
  }
  Canvas& MakeCanvas() {
    auto& obj = world->Create("Canvas");
    auto& canvas = obj.Add<Canvas>();
    canvas.referenceResolution = {1080.f, 1920.f};
    return canvas;
  }
  SceneObject& MakeUi(SceneObject& parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    auto& obj = world->Create(name, &parent);
    auto& r = obj.Add<UiRect>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return obj;
  }
  struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    glm::vec4 At(int x, int y) const {
      const std::uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
    }
    int Count(int x0, int y0, int x1, int y1, bool (*pred)(glm::vec4)) const {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
      return n;
    }
  };
  Shot Render() {
    Step();
    scene_->Draw(*world, size_);
    return {size_.x, size_.y, window_->ReadPixelsRgba()};
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> gl_;
  std::unique_ptr<SceneRenderer> scene_;
  glm::ivec2 size_{0};
  std::vector<std::string> log_;
};

bool Reddish(glm::vec4 c) {
  return c.r > 0.35f && c.r > c.g * 2.f && c.r > c.b * 2.f;
}
bool Greenish(glm::vec4 c) {
  return c.g > 0.35f && c.g > c.r * 2.f && c.g > c.b * 2.f;
}
bool Bright(glm::vec4 c) {
  return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}

TEST_F(SceneRenderTest, CamerasDrawMeshesFacingOutwardsAndCullByLayer) {
  auto& cam = MakeCamera({0.f, 0.f, -5.f});
  // Front-facing cards: plain, and mirrored by a negative size. Both must show.
  MakeMesh("card", {-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f});
  MakeMesh("card", {1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f}, {-1.f, 1.f, 1.f});
  // One turned away, below them: its back is culled.
  MakeMesh("card", {0.f, -1.5f, 0.f}, {1.f, 0.f, 0.f, 1.f}).Object().SetEulerAngles({0.f, 180.f, 0.f});
  // A box on a layer the camera does not see.
  MakeMesh("box", {0.f, 1.5f, 0.f}, {0.f, 1.f, 0.f, 1.f}, glm::vec3(1.f), 9);
  cam.cullingMask = kAllLayers & ~LayerBit(9);
  const Shot s = Render();

  // Camera convention: +x is to the right of the picture.
  const int left = kW / 2 - static_cast<int>(kH * 0.5f / std::tan(glm::radians(30.f)) / 5.f);
  EXPECT_TRUE(Reddish(s.At(left, kH / 2))) << "the plain card faces the camera";
  EXPECT_TRUE(Reddish(s.At(kW - left, kH / 2))) << "the mirrored card faces the camera too";
  EXPECT_FALSE(Reddish(s.At(kW / 2, kH / 2))) << "between the cards";
  EXPECT_FALSE(Reddish(s.At(kW / 2, kH / 2 + (kW / 2 - left) * 3 / 2)))
      << "the turned card shows its culled back";
  EXPECT_EQ(s.Count(0, 0, kW, kH / 2 - 10, Greenish), 0) << "a culled layer draws nothing";
  EXPECT_EQ(scene_->Stats().meshes, 3);
  EXPECT_EQ(scene_->Stats().cameras, 1);
}

TEST_F(SceneRenderTest, SizedPrimitivesAndUnknownKeysDrawWithOneLogLine) {
  MakeCamera({0.f, 0.f, -6.f});
  MakeMesh("roundedBox", {-1.2f, 1.2f, 0.f}, {1.f, 0.f, 0.f, 1.f}, {1.5f, 0.3f, 1.f});
  MakeMesh("capsule", {1.2f, 1.2f, 0.f}, {1.f, 0.f, 0.f, 1.f}, {0.3f, 1.2f, 0.3f});
  MakeMesh("torus", {-1.2f, -1.2f, 0.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 0.1f, 1.f});
  MakeMesh("no such mesh", {1.2f, -1.2f, 0.f}, {1.f, 0.f, 0.f, 1.f});
  MakeMesh("no such mesh", {1.2f, -2.4f, 0.f}, {1.f, 0.f, 0.f, 1.f});
  const Shot s = Render();
  Render();
  EXPECT_EQ(scene_->Stats().meshes, 5);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no such mesh"), std::string::npos);
  // The box stand-in is drawn where the unknown mesh is (lower right quarter).
  EXPECT_GT(s.Count(kW / 2, kH / 2, kW, kH * 3 / 4, Reddish), 400);
}

// Below full detail a round part must be seen larger for each step up in segments, and the smallest
// get a coarser mesh than full detail ever uses; they still draw.
TEST_F(SceneRenderTest, LowerMeshDetailGivesSmallPartsFewerTriangles) {
  MakeCamera({0.f, 0.f, -6.f});
  MakeMesh("sphere", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f}, glm::vec3(0.2f));  // about 14 px across
  MakeMesh("sphere", {2.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f}, glm::vec3(2.f));   // about 140 px across
  auto indices = [&](const char* key) {
    const Mesh* m = gl_->Meshes().Find(key);
    return m ? m->IndexCount() : 0;
  };
  EXPECT_GT(Render().Count(0, 0, kW, kH, Reddish), 0);
  EXPECT_GT(indices("sphere|1"), 0) << "the small sphere at full detail";
  EXPECT_GT(indices("sphere|3"), 0) << "the large one";
  EXPECT_EQ(indices("sphere|0"), 0) << "the tiny tier is for lower detail only";

  scene_->meshDetail = 0.4f;
  const Shot low = Render();
  EXPECT_GT(indices("sphere|0"), 0);
  EXPECT_LT(indices("sphere|0"), indices("sphere|1"));
  EXPECT_GT(indices("sphere|2"), 0) << "the large one steps down once";
  EXPECT_GT(low.Count(kW / 2 - 20, kH / 2 - 20, kW / 2 + 20, kH / 2 + 20, Reddish), 20);
}

TEST_F(SceneRenderTest, TargetCameraIsShownByItsCanvasImage) {
  const int canvasCam = 10;
  auto& main = MakeCamera({0.f, 0.f, -5.f});
  main.cullingMask = kAllLayers & ~LayerBit(canvasCam);
  auto& other = MakeCamera({0.f, 100.f, -5.f}, false, "ViewCamera");
  other.cullingMask = LayerBit(canvasCam);
  other.targetTexture = std::make_shared<RenderTexture>(RenderTexture{90, 160, "view"});
  MakeMesh("box", {0.f, 100.f, 0.f}, {0.f, 1.f, 0.f, 1.f}, glm::vec3(3.f), canvasCam);

  auto& canvas = MakeCanvas();
  auto& panel = MakeUi(canvas.Object(), "View", {-270.f, 0.f}, {540.f, 960.f});  // the left half, mid height
  panel.Add<UiImage>().renderTexture = "view";
  const Shot s = Render();

  ASSERT_NE(scene_->Target("view"), nullptr);
  EXPECT_EQ(scene_->Target("view")->Width(), 90);
  EXPECT_EQ(scene_->Stats().cameras, 2);
  EXPECT_TRUE(Greenish(s.At(kW / 4, kH / 2))) << "the target's picture on the canvas";
  EXPECT_FALSE(Greenish(s.At(kW * 3 / 4, kH / 2))) << "the main camera does not see the layer";
  EXPECT_EQ(s.Count(0, 0, kW, kH / 5, Greenish), 0) << "the image is only as tall as its rectangle";
}

// An opaque square panel over the whole screen hides the screen's cameras and the UI before it, which
// are then not drawn; a camera drawing into a picture shown over it still is. A panel that lets
// anything through (translucent, rounded, short of an edge) hides nothing.
TEST_F(SceneRenderTest, AnOpaquePanelOverTheWholeScreenLeavesOutWhatItHides) {
  const int viewLayer = 10;
  auto& main = MakeCamera({0.f, 0.f, -5.f});
  main.cullingMask = kAllLayers & ~LayerBit(viewLayer);
  MakeMesh("box", {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 1.f}, glm::vec3(2.f));
  auto& other = MakeCamera({0.f, 100.f, -5.f}, false, "ViewCamera");
  other.cullingMask = LayerBit(viewLayer);
  other.targetTexture = std::make_shared<RenderTexture>(RenderTexture{90, 160, "view"});
  MakeMesh("box", {0.f, 100.f, 0.f}, {0.f, 1.f, 0.f, 1.f}, glm::vec3(3.f), viewLayer);

  auto& canvas = MakeCanvas();
  auto& under = MakeUi(canvas.Object(), "Under", {0.f, 0.f}, {300.f, 300.f});
  under.Add<UiImage>().colour = {1.f, 1.f, 1.f, 1.f};
  auto& back = MakeUi(canvas.Object(), "Backdrop", {0.f, 0.f}, {1080.f, 1920.f});
  auto& backdrop = back.Add<UiImage>();
  auto& view = MakeUi(canvas.Object(), "View", {-270.f, 0.f}, {540.f, 960.f});  // the left half
  view.Add<UiImage>().renderTexture = "view";

  struct Case {
    const char* name;
    glm::vec4 colour;
    float corner;
    glm::vec2 size;
    bool hides;
  } cases[] = {
      {"opaque over the screen", {0.f, 0.f, 1.f, 1.f}, 0.f, {1080.f, 1920.f}, true},
      {"translucent", {0.f, 0.f, 1.f, 0.9f}, 0.f, {1080.f, 1920.f}, false},
      {"rounded", {0.f, 0.f, 1.f, 1.f}, 20.f, {1080.f, 1920.f}, false},
      {"short of the bottom", {0.f, 0.f, 1.f, 1.f}, 0.f, {1080.f, 1900.f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backdrop.colour = c.colour;
    backdrop.cornerRadius = c.corner;
    back.Get<UiRect>()->sizeDelta = c.size;
    const Shot s = Render();
    EXPECT_EQ(scene_->Stats().meshes, c.hides ? 1 : 2) << "the view camera's box is drawn either way";
    EXPECT_EQ(scene_->Stats().uiElements, c.hides ? 2 : 3);
    EXPECT_TRUE(Greenish(s.At(kW / 4, kH / 2))) << "the view's picture over the backdrop";
    const glm::vec4 right = s.At(kW * 3 / 4, kH / 2);
    EXPECT_GT(right.b, 0.7f) << "the backdrop, not the red box behind it";
  }
}

TEST_F(SceneRenderTest, CanvasScalesFromItsReferenceResolutionAndFills) {
  MakeCamera({0.f, 0.f, -5.f});
  auto& canvas = MakeCanvas();
  // 540 x 540 reference units at the centre: 135 x 135 pixels on a 270-pixel-wide screen.
  auto& panel = MakeUi(canvas.Object(), "Panel", {0.f, 0.f}, {540.f, 540.f});
  panel.Add<UiImage>().colour = {0.f, 1.f, 0.f, 1.f};
  // A bar filled halfway from the left near the top.
  auto& bar = MakeUi(canvas.Object(), "Bar", {0.f, 700.f}, {800.f, 80.f});
  auto& fill = bar.Add<UiImage>();
  fill.colour = {1.f, 0.f, 0.f, 1.f};
  fill.fillMethod = eng::FillMethod::Horizontal;
  fill.SetFillAmount(0.5f);
  // White text below the panel.
  auto& label = MakeUi(canvas.Object(), "Label", {0.f, -500.f}, {900.f, 150.f});
  auto& text = label.Add<UiText>();
  text.text = "HELLO";
  text.fontSize = 100.f;
  text.colour = glm::vec4(1.f);
  const Shot s = Render();

  EXPECT_TRUE(Greenish(s.At(kW / 2, kH / 2)));
  EXPECT_TRUE(Greenish(s.At(kW / 2 - 60, kH / 2 - 60)));
  EXPECT_FALSE(Greenish(s.At(kW / 2 - 75, kH / 2))) << "outside the 135-pixel panel";
  const int barY = kH / 2 - static_cast<int>(700.f / 4.f);
  EXPECT_TRUE(Reddish(s.At(kW / 2 - 50, barY))) << "the filled half";
  EXPECT_FALSE(Reddish(s.At(kW / 2 + 50, barY))) << "the empty half";
  const int textY = kH / 2 + 125;
  EXPECT_GT(s.Count(kW / 2 - 100, textY - 20, kW / 2 + 100, textY + 20, Bright), 80);
}

// At a reduced scene scale the 3D picture is drawn smaller and stretched over the same place, under a
// UI still drawn at full resolution.
TEST_F(SceneRenderTest, AScaledSceneLandsWhereTheFullOneDoesUnderAFullSizeUi) {
  MakeCamera({0.f, 0.f, -5.f});
  MakeMesh("box", {-0.6f, 0.6f, 0.f}, {1.f, 0.f, 0.f, 1.f});
  auto& canvas = MakeCanvas();
  auto& panel = MakeUi(canvas.Object(), "Panel", {0.f, -540.f}, {540.f, 270.f});  // 135 x 67.5 px
  panel.Add<UiImage>().colour = {0.f, 1.f, 0.f, 1.f};
  const Shot full = Render();
  scene_->sceneScale = 0.5f;
  const Shot half = Render();

  const int red = full.Count(0, 0, kW, kH, Reddish);
  EXPECT_GT(red, 1000);
  EXPECT_NEAR(half.Count(0, 0, kW, kH, Reddish), red, red / 10);
  EXPECT_NEAR(half.Count(0, 0, kW / 2, kH / 2, Reddish), full.Count(0, 0, kW / 2, kH / 2, Reddish), red / 10)
      << "in the same quarter";
  EXPECT_TRUE(Near(half.At(5, 5), full.At(5, 5), 0.05f)) << "the camera's clear covers the screen";
  // The panel's edge is where it was, to the pixel.
  const int left = kW / 2 - 67;
  const int y = kH / 2 + 135;
  for (const Shot* s : {&full, &half}) {
    EXPECT_TRUE(Greenish(s->At(left + 2, y)));
    EXPECT_FALSE(Greenish(s->At(left - 2, y)));
  }
}

// A screen made without a depth buffer still shows a depth-tested scene at full scale: the cameras draw
// into a picture of their own. A near box made before a far one stays in front of it.
TEST_F(SceneRenderTest, AScreenWithoutDepthStillHidesFarMeshesBehindNearOnes) {
  scene_.reset();
  gl_.reset();
  window_.reset();
  WindowConfig config;
  config.width = kW;
  config.height = kH;
  config.msaaSamples = 0;
  config.depth = false;
  window_ = std::make_unique<Window>(config);
  gl_ = std::make_unique<GlRenderer>();
  scene_ = std::make_unique<SceneRenderer>(*gl_);
  scene_->targetSamples = 0;
  scene_->screenDepth = window_->DepthBits() > 0;
  MakeCamera({0.f, 0.f, -5.f});
  MakeMesh("box", {0.f, 0.f, -2.f}, {1.f, 0.f, 0.f, 1.f});
  MakeMesh("box", {0.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, glm::vec3(3.f));
  const Shot s = Render();
  EXPECT_TRUE(Reddish(s.At(kW / 2, kH / 2)));
  EXPECT_GT(s.Count(0, 0, kW, kH, Greenish), 1000) << "the far box shows around the near one";
}

// A sprite key with no texture draws the shape registered for it, in the image's rectangle and tinted by
// its colour; a key with neither draws a plain panel and logs once.
TEST_F(SceneRenderTest, SpriteKeysDrawTheirRegisteredShapes) {
  MakeCamera({0.f, 0.f, -5.f});
  SpritePart dot;
  dot.kind = SpritePart::Kind::Circle;
  dot.at = {0.5f, 0.f};  // right of the centre
  dot.size = {0.4f, 0.4f};
  dot.colour = {1.f, 1.f, 1.f, 1.f};
  Sprites::Of(*world).Register("dot", [dot] { return SpriteShape{{dot}}; });
  auto& canvas = MakeCanvas();
  auto& shape = MakeUi(canvas.Object(), "Shape", {0.f, 400.f}, {400.f, 400.f});
  auto& image = shape.Add<UiImage>();
  image.sprite = "dot";
  image.colour = {1.f, 0.f, 0.f, 1.f};
  auto& unknown = MakeUi(canvas.Object(), "Unknown", {0.f, -400.f}, {400.f, 400.f});
  auto& plain = unknown.Add<UiImage>();
  plain.sprite = "no such sprite";
  plain.colour = {0.f, 1.f, 0.f, 1.f};
  const Shot s = Render();
  Render();

  const int shapeY = kH / 2 - 100;  // 400 units up: 100 pixels
  EXPECT_TRUE(Reddish(s.At(kW / 2 + 25, shapeY))) << "the dot, tinted";
  EXPECT_FALSE(Reddish(s.At(kW / 2 - 25, shapeY))) << "left of the centre nothing is drawn";
  EXPECT_TRUE(Greenish(s.At(kW / 2, kH / 2 + 100))) << "a panel for the unknown key";
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no such sprite"), std::string::npos);
}

TEST_F(SceneRenderTest, ButtonsTakeTheirTint) {
  MakeCamera({0.f, 0.f, -5.f});
  auto& canvas = MakeCanvas();
  auto& obj = MakeUi(canvas.Object(), "Button", {0.f, 0.f}, {600.f, 300.f});
  obj.Add<UiImage>().colour = {0.f, 1.f, 0.f, 1.f};
  auto& button = obj.Add<UiButton>();
  const glm::vec4 normal = Render().At(kW / 2, kH / 2);
  button.interactable = false;
  button.disabledTint = {0.2f, 0.2f, 0.2f, 1.f};
  const glm::vec4 disabled = Render().At(kW / 2, kH / 2);
  EXPECT_TRUE(Greenish(normal));
  EXPECT_LT(disabled.g, normal.g * 0.5f);
}

TEST_F(SceneRenderTest, WorldTextIsDrawnAtItsObjectsPictureOnlyInFrontAndVisible) {
  MakeCamera({0.f, 0.f, -5.f});
  auto& obj = world->Create("PopUp");
  obj.SetLocalPosition({1.f, 0.f, 0.f});
  auto& text = obj.Add<WorldText>("888");
  text.colour = glm::vec4(1.f);
  text.outlineWidth = 0.f;
  text.pixelSize = 160.f;  // 40 px on a 480-pixel-tall picture
  const int px = kW / 2 + static_cast<int>(kH * 0.5f / std::tan(glm::radians(30.f)) / 5.f);
  auto around = [&](const Shot& s, int cx) {
    return s.Count(cx - 30, kH / 2 - 25, cx + 30, kH / 2 + 25, Bright);
  };

  Shot s = Render();
  EXPECT_GT(around(s, px), 60);
  EXPECT_EQ(around(s, kW - px), 0);
  EXPECT_EQ(scene_->Stats().worldTexts, 1);

  text.alpha = 0.f;
  EXPECT_EQ(around(Render(), px), 0);
  text.alpha = 1.f;
  obj.SetLocalPosition({1.f, 0.f, -10.f});  // behind the camera
  EXPECT_EQ(around(Render(), px), 0);
  EXPECT_EQ(scene_->Stats().worldTexts, 0);
}

TEST_F(SceneRenderTest, ShadowDarkensTheGroundUnderACaster) {
  auto& cam = MakeCamera({0.f, 8.f, 0.f}, true);
  cam.clearColour = {1.f, 1.f, 1.f, 1.f};
  MakeMesh("box", {0.f, -0.5f, 0.f}, {1.f, 1.f, 1.f, 1.f}, {20.f, 1.f, 20.f});  // ground, top at y = 0
  auto& caster = MakeMesh("sphere", {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f, 1.f}, glm::vec3(0.4f));
  caster.castShadow = true;
  caster.shadowRadius = 1.2f;
  const Shot with = Render();
  caster.castShadow = false;
  const Shot without = Render();
  // A point of ground beside the sphere, inside the shadow's radius.
  const int x = kW / 2 + 25;
  const glm::vec4 a = with.At(x, kH / 2);
  const glm::vec4 b = without.At(x, kH / 2);
  EXPECT_LT(a.r + a.g + a.b, b.r + b.g + b.b - 0.15f);
  EXPECT_TRUE(Near(with.At(5, 5), without.At(5, 5), 0.01f)) << "far from the caster the ground is unchanged";
}

TEST_F(SceneRenderTest, ParticlesOfActiveEmittersAreDrawn) {
  MakeCamera({0.f, 0.f, -5.f});
  auto& obj = world->Create("Sparks");
  auto& e = obj.Add<ParticleEmitter>();
  e.burstCount = 20;
  e.speed = 0.f;
  e.startSize = e.endSize = 0.5f;
  e.startColour = e.endColour = {0.f, 1.f, 0.f, 1.f};
  e.lifetime = 10.f;
  const Shot s = Render();
  EXPECT_EQ(scene_->Stats().particles, 20);
  EXPECT_GT(s.Count(kW / 2 - 20, kH / 2 - 20, kW / 2 + 20, kH / 2 + 20, Greenish), 100);
  obj.SetActive(false);
  Render();
  EXPECT_EQ(scene_->Stats().particles, 0);
}

TEST_F(SceneRenderTest, LetterboxKeepsTheGameInsideItsViewport) {
  auto& cam = MakeCamera({0.f, 0.f, -5.f});
  cam.clearColour = {0.f, 1.f, 0.f, 1.f};
  scene_->letterboxColour = {1.f, 0.f, 0.f, 1.f};
  const Rect viewport{60.f, 0.f, 150.f, 480.f};
  world->GetScreen() = {150, 480};
  Step();
  scene_->Draw(*world, size_, viewport);
  const Shot s{size_.x, size_.y, window_->ReadPixelsRgba()};
  EXPECT_TRUE(Reddish(s.At(30, kH / 2)));
  EXPECT_TRUE(Reddish(s.At(kW - 30, kH / 2)));
  EXPECT_TRUE(Greenish(s.At(kW / 2, kH / 2)));
  EXPECT_TRUE(Greenish(s.At(62, 2)));
}

TEST(SceneRendererViewport, FitsAPhoneShapeInsideAnyDrawable) {
  struct Case {
    glm::ivec2 drawable;
    Rect expected;
  };
  const Case cases[] = {
      {{540, 960}, {0, 0, 540, 960}},       // 9:16
      {{1080, 2340}, {0, 0, 1080, 2340}},   // a tall phone: 9:19.5 is inside the range
      {{1920, 1080}, {656, 0, 608, 1080}},  // landscape: bars left and right
      {{400, 2000}, {0, 533, 400, 933}},    // taller than 9:21: bars above and below
      {{0, 0}, {0, 0, 1, 1}},               // minimised: never empty
  };
  for (const Case& c : cases) {
    const Rect r = SceneRenderer::FitViewport(c.drawable);
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.drawable.x << "x" << c.drawable.y;
  }
}

}  // namespace
}  // namespace eng::sdl
