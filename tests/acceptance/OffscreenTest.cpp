// Whole runs through the sdl backend with no window: a scripted scene drawn offscreen and compared
// with a reference picture, and the game itself writing a shot. Skipped, with the reason, only where no
// OpenGL ES 3 context can be had.
#include <gtest/gtest.h>

#if BRAWLYARD_HAVE_SDL

#include <dlfcn.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Scenes/SpriteCatalogue.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
#include "render/WorldText.h"
#include "scene/World.h"
#include "script/Script.h"
#include "sdl/SdlApp.h"
#include "support/RunExe.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

// The size of the in-process pictures: a quarter of the canvas's 1080x1920 reference resolution
// each way, so the layout keeps its 9:16 shape. The reference picture must have this size too.
constexpr int kW = 270;
constexpr int kH = 480;
// Compared with the start of the error text in process and looked for anywhere in the executable's
// output. If the message is reworded without changing this, a machine with no GL fails instead of
// skipping.
const char* const kNoGl = "no OpenGL ES 3 context";

// The offscreen GL driver stays loaded so that LeakSanitizer can name (and suppress) its own leaks.
void PinGlDriver() {
  // A static initialiser runs once per process, so a second call costs nothing. The results of
  // dlopen are ignored: a library that is not there is simply not pinned. RTLD_NODELETE keeps a
  // loaded one mapped even after its last dlclose, so no handle has to be kept.
  static const bool pinned = [] {
    for (const char* lib :
         {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
  }();
  (void)pinned;
}

// An 8-bit picture with four bytes a pixel and no padding between rows, so pixel (x, y) starts at
// (y * w + x) * 4. Load asks for four channels whatever the file holds, which lets Compare index
// two pictures alike.
struct Picture {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) {
    int channels = 0;
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!p) return false;
    rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return true;
  }
};

// Turns at a steady rate, so that the picture depends on the frame it is taken at.
class Spin : public eng::Behaviour {
 public:
  // At 30 frames a second this adds 3 degrees a frame, about 45 by the shot at 0.5 s; a shot taken
  // one frame early or late shows the box at another angle.
  void OnFrame() override { Object().Rotate({0.f, 90.f * GetWorld().GetTime().deltaTime, 0.f}); }
};

// A boxer of primitives standing on a platform, as the game's scenes build them.
void Boxer(eng::World& w, glm::vec3 at, glm::vec4 skin, glm::vec4 gloves) {
  auto& root = w.Create("Boxer");
  root.SetLocalPosition(at);
  root.SetEulerAngles({0.f, 180.f, 0.f});  // models face +z; turn to the camera
  // The parts are children of the root, so positions are measured from the boxer's feet and turn
  // with it: gloves at local z 0.3 end up at world z -0.3, on the camera's side.
  auto part = [&](const char* mesh, glm::vec4 c, glm::vec3 size, glm::vec3 pos) -> eng::MeshRenderer& {
    auto& o = w.Create(mesh, &root);
    o.SetLocalPosition(pos);
    return o.Add<eng::MeshRenderer>(mesh, c, size);
  };
  part("capsule", skin, {0.56f, 0.62f, 0.38f}, {0.f, 0.78f, 0.f}).castShadow = true;
  part("roundedBox", {0.2f, 0.3f, 0.8f, 1.f}, {0.54f, 0.28f, 0.38f}, {0.f, 0.4f, 0.f});
  part("sphere", skin, glm::vec3(0.62f), {0.f, 1.3f, 0.f});
  part("sphere", gloves, glm::vec3(0.36f), {-0.3f, 0.98f, 0.3f});
  part("sphere", gloves, glm::vec3(0.36f), {0.3f, 0.98f, 0.3f});
}

void BuildScene(eng::World& w) {
  game::RegisterSpriteCatalogue(w);  // the coin
  auto& camObj = w.Create("Main Camera");
  camObj.tag = "MainCamera";
  camObj.SetLocalPosition({0.f, 6.5f, -7.f});
  camObj.SetEulerAngles({40.f, 0.f, 0.f});
  auto& cam = camObj.Add<eng::Camera>();
  cam.clearColour = {0.55f, 0.75f, 0.95f, 1.f};

  for (int i = 0; i < 3; ++i) {
    // Gives x = -1.9, 0 and 1.9; with platforms 1.8 wide that leaves a gap of 0.1 between
    // neighbours.
    const float x = -1.9f + 1.9f * static_cast<float>(i);
    auto& platform = w.Create("Platform");
    // Half the 0.3 height below zero puts the top face at y = 0, which is where the boxers' feet
    // are.
    platform.SetLocalPosition({x, -0.15f, 0.f});
    platform.Add<eng::MeshRenderer>("roundedBox", glm::vec4(0.36f, 0.42f, 0.55f, 1.f),
                                    glm::vec3(1.8f, 0.3f, 1.8f));
    // The gloves' red falls by 0.3 from one boxer to the next (0.9, 0.6, 0.3), so boxers drawn in
    // the wrong place change the picture.
    Boxer(w, {x, 0.f, 0.f}, {0.96f, 0.78f, 0.62f, 1.f},
          {0.9f - 0.3f * static_cast<float>(i), 0.2f, 0.2f, 1.f});
  }
  auto& spinner = w.Create("Spinner");
  spinner.SetLocalPosition({0.f, 2.4f, 0.f});
  spinner.Add<eng::MeshRenderer>("box", glm::vec4(1.f, 0.8f, 0.2f, 1.f), glm::vec3(0.6f));
  spinner.Add<Spin>();
  auto& label = w.Create("PopUp");
  label.SetLocalPosition({1.9f, 2.1f, 0.f});
  label.Add<eng::WorldText>("+25");
  auto& sparks = w.Create("Sparks");
  sparks.SetLocalPosition({-1.9f, 1.8f, 0.f});
  auto& e = sparks.Add<eng::ParticleEmitter>();
  e.burstCount = 24;
  e.spread = 180.f;
  // Longer than the whole 1 s run, so no spark can expire before the shot at 0.5 s.
  e.lifetime = 5.f;
  e.speed = 0.6f;
  e.startColour = {1.f, 0.8f, 0.2f, 1.f};
  e.additive = true;

  auto& canvasObj = w.Create("Canvas");
  auto& canvas = canvasObj.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  // Places a child of the canvas about a single anchor point, with position and size in the
  // 1080x1920 reference units. It returns the object so that the caller can add the graphic.
  auto place = [&](const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) -> eng::SceneObject& {
    auto& o = w.Create(name, &canvasObj);
    auto& r = o.Add<eng::UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return o;
  };
  auto& panel = place("GoldPanel", {0.5f, 1.f}, {0.f, -120.f}, {620.f, 150.f});
  auto& panelImage = panel.Add<eng::UiImage>();
  panelImage.colour = {0.16f, 0.14f, 0.32f, 0.9f};
  panelImage.cornerRadius = 40.f;
  auto& coin = place("Coin", {0.5f, 1.f}, {-220.f, -120.f}, {110.f, 110.f});
  coin.Add<eng::UiImage>().sprite = "coin";
  auto& gold = place("Gold", {0.5f, 1.f}, {40.f, -120.f}, {420.f, 120.f});
  auto& goldText = gold.Add<eng::UiText>();
  goldText.text = "12,345";
  goldText.fontSize = 80.f;
  goldText.outlineWidth = 4.f;
  auto& bar = place("Bar", {0.5f, 0.f}, {0.f, 200.f}, {800.f, 70.f});
  auto& barImage = bar.Add<eng::UiImage>();
  barImage.colour = {0.35f, 0.85f, 0.35f, 1.f};
  // Half of the bar's 70 height, which makes its ends round.
  barImage.cornerRadius = 35.f;
  barImage.fillMethod = eng::FillMethod::Horizontal;
  barImage.SetFillAmount(0.6f);
}

// Mean absolute difference per channel (0..255) and the fraction of pixels off by more than 24 in a channel.
struct Difference {
  double mean = 0;
  double differing = 0;
};
// Both pictures must have the same size, and not an empty one: the loop runs over a's pixels and
// indexes b with them, and the sums are divided by the pixel count. Alpha is left out. For example
// (100, 50, 10) against (130, 50, 10) adds 30 to the sum and counts as one differing pixel, since
// its worst channel is off by more than 24.
Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  const size_t n = static_cast<size_t>(a.w) * a.h;
  size_t off = 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 24) ++off;
  }
  d.mean = sum / (3.0 * static_cast<double>(n));
  d.differing = static_cast<double>(off) / static_cast<double>(n);
  return d;
}

// Draws the scene at a fixed frame rate, reads back the shot the script asked for and compares it
// with the stored picture. With BRAWLYARD_UPDATE_REFERENCE set it stores the new picture instead.
TEST(OffscreenTest, ScriptedSceneMatchesTheReferencePicture) {
  PinGlDriver();
  test::TempDir dir;
  const std::string shot = dir / "frame.png";
  eng::World::Services services;
  services.screen = {kW, kH};
  eng::World world(services);
  BuildScene(world);
  eng::ScriptRunner script;
  script.Register("shot", eng::ScriptRunner::Args(1, 1), [](const eng::ScriptLine&) {
    return [](eng::World&) { return true; };  // the sdl app puts the real one in
  });
  script.Load("0.5 shot " + shot + "\n", "scene.txt");
  eng::sdl::SdlAppOptions options;
  options.offscreen = true;
  options.seconds = 1.0;
  options.fps = 30;
  options.width = kW;
  options.height = kH;
  options.quality.preset = "gpu";  // the reference is the picture a GPU draws
  std::string error;
  const int rc = eng::sdl::RunSdlApp(world, &script, options, error);
  // rfind from position 0 is a "starts with" test. Any other error, even one with code 2, goes on
  // to the assert and fails.
  if (rc == 2 && error.rfind(kNoGl, 0) == 0) GTEST_SKIP() << error;
  ASSERT_EQ(rc, 0) << error;
  EXPECT_TRUE(world.QuitDelivered());
  // 30 frames of 1/30 s add up to 1 s. Time measured by the wall clock would not land this close,
  // and the shot would not be the same from run to run.
  EXPECT_NEAR(world.GetTime().realTime, 1.f, 1e-4f);
  EXPECT_TRUE(world.GetLog().Contains("shot: " + shot));

  Picture frame;
  ASSERT_TRUE(frame.Load(shot)) << "the shot was not written";
  ASSERT_EQ(frame.w, kW);
  ASSERT_EQ(frame.h, kH);
  const std::string reference =
      std::string(BRAWLYARD_SOURCE_DIR) + "/tests/acceptance/reference/offscreen_scene.png";
  // Setting the variable is enough, whatever its value. The run ends as skipped, so a picture that
  // has just been written is not reported as a match with itself.
  if (std::getenv("BRAWLYARD_UPDATE_REFERENCE")) {
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    ASSERT_NE(stbi_write_png(reference.c_str(), frame.w, frame.h, 4, frame.rgba.data(), frame.w * 4), 0);
    GTEST_SKIP() << "reference picture written: " << reference;
  }
  Picture expected;
  ASSERT_TRUE(expected.Load(reference)) << reference << " is missing (BRAWLYARD_UPDATE_REFERENCE=1 makes it)";
  // Compare relies on equal sizes, so these have to be asserts that stop the test here.
  ASSERT_EQ(expected.w, frame.w);
  ASSERT_EQ(expected.h, frame.h);
  const Difference d = Compare(frame, expected);
  // The two limits catch different faults. Of the 129,600 pixels, a patch of 1,500 that is off by
  // 60 in all three channels raises the mean to just 0.69, yet it is 1.16% of the picture and
  // fails the second limit. A slight shift of the whole picture by 5 passes the second and fails
  // the first.
  EXPECT_LE(d.mean, 2.0) << "mean difference per channel";
  EXPECT_LE(d.differing, 0.01) << "fraction of differing pixels";
  if (HasFailure()) {
    const std::string kept = (std::filesystem::temp_directory_path() / "offscreen_scene_actual.png").string();
    stbi_write_png(kept.c_str(), frame.w, frame.h, 4, frame.rgba.data(), frame.w * 4);
    ADD_FAILURE() << "the picture drawn is kept at " << kept;
  }
}

TEST(OffscreenTest, QuitFromTheScriptEndsTheRunAfterTheQuitFrame) {
  PinGlDriver();
  eng::World::Services services;
  services.screen = {kW, kH};
  eng::World world(services);
  BuildScene(world);
  eng::ScriptRunner script;
  script.Load("0.25 quit\n", "quit.txt");
  eng::sdl::SdlAppOptions options;
  options.offscreen = true;
  // An upper bound that should not be reached: 5 s at 20 frames a second would be 100 frames, so
  // the count of 6 below shows that the script ended the run.
  options.seconds = 5.0;
  options.fps = 20;
  options.width = kW;
  options.height = kH;
  std::string error;
  const int rc = eng::sdl::RunSdlApp(world, &script, options, error);
  if (rc == 2 && error.rfind(kNoGl, 0) == 0) GTEST_SKIP() << error;
  ASSERT_EQ(rc, 0) << error;
  EXPECT_TRUE(world.QuitDelivered());
  EXPECT_EQ(world.GetTime().frameCount, 6)
      << "5 frames before the quit line, then the frame that delivers it";
}

TEST(OffscreenTest, GameRunWritesAShotThatIsNotBlank) {
  test::TempDir dir;
  const std::string shot = dir / "shots/game.png";
  // The test does not create the shots folder, so the run has to. The shot at 2.5 s falls inside
  // the 3 s run.
  test::WriteFile(dir / "script.txt", "# a look at the playground\n2.5 shot " + shot + "\n");
  // In a sanitizer build the GL driver's own leaks at exit (it is unloaded, so they cannot be named and
  // suppressed) would turn the exit code; the same code paths are leak-checked in process above.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Copied before setenv, which may invalidate the pointer getenv returned. After that, asan is
  // tested for null but not read.
  const std::string previous = asan ? asan : "";
  setenv("ASAN_OPTIONS", (previous.empty() ? "detect_leaks=0" : previous + ":detect_leaks=0").c_str(), 1);
  const test::ExeResult r = test::RunBrawlyard("--offscreen --seconds 3 --script " + (dir / "script.txt") +
                                               " --data-dir " + dir.path.string());
  // Puts back the variable exactly as it was: an empty value is set again, a missing one is
  // removed.
  if (asan) {
    setenv("ASAN_OPTIONS", previous.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  if (r.code == 2 && r.output.find(kNoGl) != std::string::npos) GTEST_SKIP() << r.output;
  ASSERT_EQ(r.code, 0) << r.output;
  Picture frame;
  ASSERT_TRUE(frame.Load(shot)) << r.output;
  // No --size is passed, so this is the size the game picks by itself.
  EXPECT_EQ(frame.w, 540);
  EXPECT_EQ(frame.h, 960);
  // Not one flat colour: many distinct colours, spread over the picture.
  std::set<unsigned> colours;
  // Looks at every seventh pixel. A row of 540 is 77 * 7 + 1 pixels, so the sampled columns shift
  // by one from row to row and no column is left out.
  for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4 * 7)
    colours.insert(frame.rgba[i] << 16 | frame.rgba[i + 1] << 8 | frame.rgba[i + 2]);
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace

#else

// Keeps the suite visible as skipped in a build without the backend.
TEST(OffscreenTest, NeedsTheSdlBackend) {
  GTEST_SKIP() << "built without the sdl backend (BRAWLYARD_SDL=OFF)";
}

#endif
