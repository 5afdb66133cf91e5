/*
 * Checks how a camera maps world points to pixels and pixels to rays, which camera is the main
 * one, what order cameras draw in, and how layers and mesh renderers answer. CameraTest puts one
 * tagged, tilted camera on a 540 by 960 screen, and its tests mostly compare the camera's helpers
 * with one another. The RenderTest cases start from the plain world fixture and build what they
 * need.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "scene/Layers.h"
#include "scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

// Compares axis by axis. A failure is reported at these lines, not at the caller's.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public WorldFixture {
 protected:
  // Members are initialised in order after the base class, so the world exists before the object,
  // and the object before its camera.
  eng::SceneObject& camObj = world->Create("Main Camera");
  eng::Camera& cam = camObj.Add<eng::Camera>();
  void SetUp() override {
    world->GetScreen() = {540, 960};
    camObj.tag = "MainCamera";
    camObj.SetLocalPosition({1.f, 6.f, -9.f});
    // Three nonzero angles keep the camera's axes off the world's, so a swapped axis shows up as a
    // wrong number.
    camObj.SetEulerAngles({35.f, 20.f, 5.f});
  }
};

TEST_F(CameraTest, RayThroughScreenCentreFollowsForwardFromTheNearPlane) {
  const eng::Ray ray = cam.ScreenPointToRay({270.f, 480.f});
  ExpectNear(ray.direction, camObj.Forward());
  ExpectNear(ray.origin, camObj.Position() + camObj.Forward() * cam.nearClip);
}

// Right of the picture is the camera's +x, top is its +y; the matrices say the same as the ray helpers.
TEST_F(CameraTest, ProjectionAndViewAgreeWithScreenHelpers) {
  const glm::vec3 ahead = camObj.Position() + camObj.Forward() * 10.f;
  const eng::ScreenPoint right = cam.WorldToScreenPoint(ahead + camObj.Right());
  const eng::ScreenPoint up = cam.WorldToScreenPoint(ahead + camObj.Up());
  EXPECT_GT(right.px.x, 270.f);
  EXPECT_NEAR(right.px.y, 480.f, 1e-2f);
  EXPECT_LT(up.px.y, 480.f);
  EXPECT_NEAR(up.px.x, 270.f, 1e-2f);

  const glm::mat4 pv = cam.Projection(540.f / 960.f) * cam.View();
  // The offsets are about 3.7 and 5.4 long, shorter than the 10 units to ahead, so the points stay
  // in front whatever the tilt.
  for (glm::vec3 p : {ahead, ahead + glm::vec3(2.f, -1.f, 3.f), ahead + glm::vec3(-4.f, 3.f, -2.f)}) {
    const glm::vec4 clip = pv * glm::vec4(p, 1.f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const eng::ScreenPoint sp = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(sp.px.x, (ndc.x + 1.f) * 0.5f * 540.f, 1e-2f);
    // Pixel y grows downwards and ndc y upwards: ndc.y = 1 gives 0, and -1 gives 960.
    EXPECT_NEAR(sp.px.y, (1.f - ndc.y) * 0.5f * 960.f, 1e-2f);
    // Depth is the distance along the forward axis, not the straight distance to the point.
    EXPECT_NEAR(sp.depth, glm::dot(p - camObj.Position(), camObj.Forward()), 1e-3f);
    EXPECT_GT(clip.w, 0.f);
  }
  // Behind the camera: negative depth.
  EXPECT_FALSE(cam.WorldToScreenPoint(camObj.Position() - camObj.Forward()).InFront());
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
  const glm::vec2 pixels[] = {{0.f, 0.f}, {540.f, 960.f}, {270.f, 480.f}, {13.f, 901.f}, {500.f, 40.f}};
  for (float fov : {60.f, 25.f, 100.f}) {
    cam.fieldOfView = fov;
    for (glm::vec2 px : pixels) {
      const eng::Ray ray = cam.ScreenPointToRay(px);
      // Points on one ray share a pixel, so 7.5 could be another distance in front.
      const eng::ScreenPoint back = cam.WorldToScreenPoint(ray.GetPoint(7.5f));
      EXPECT_NEAR(back.px.x, px.x, 1e-2f) << fov;
      EXPECT_NEAR(back.px.y, px.y, 1e-2f) << fov;
      EXPECT_TRUE(back.InFront());
    }
  }
}

TEST_F(CameraTest, TargetTextureGivesThePictureSize) {
  cam.targetTexture = std::make_shared<eng::RenderTexture>(eng::RenderTexture{400, 200, "battle"});
  // The screen is still 540 by 960, so this size and the aspect 400 / 200 = 2 come from the
  // texture.
  EXPECT_EQ(cam.PixelSize(), glm::ivec2(400, 200));
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.f);
  const eng::ScreenPoint sp = cam.WorldToScreenPoint(cam.ScreenPointToRay({350.f, 20.f}).GetPoint(3.f));
  EXPECT_NEAR(sp.px.x, 350.f, 1e-2f);
  EXPECT_NEAR(sp.px.y, 20.f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
  auto& untagged = world->Create("other");
  untagged.Add<eng::Camera>();
  EXPECT_EQ(eng::Camera::Main(*world), &cam);

  cam.SetEnabled(false);
  // The untagged camera is still enabled, but it is no fallback.
  EXPECT_EQ(eng::Camera::Main(*world), nullptr);
  // The tag belongs to the object, so a second camera on it qualifies while the disabled one is
  // passed over.
  auto& second = camObj.Add<eng::Camera>();
  EXPECT_EQ(eng::Camera::Main(*world), &second);

  auto& later = world->Create("later");
  later.tag = "MainCamera";
  auto& laterCam = later.Add<eng::Camera>();
  camObj.SetActive(false);
  EXPECT_EQ(eng::Camera::Main(*world), &laterCam);
}

TEST_F(CameraTest, DrawOrderFollowsDepthThenCreation) {
  auto& a = world->Create("a").Add<eng::Camera>();
  auto& b = world->Create("b").Add<eng::Camera>();
  a.depth = -1.f;
  b.depth = 0.f;  // same depth as cam, made later
  const auto order = eng::Camera::AllInDrawOrder(*world);
  EXPECT_EQ(order, (std::vector<eng::Camera*>{&a, &cam, &b}));
}

TEST_F(CameraTest, BadSettingsStillGiveFiniteResults) {
  cam.fieldOfView = 0.f;
  cam.nearClip = -1.f;
  cam.farClip = std::numeric_limits<float>::quiet_NaN();
  world->GetScreen() = {0, 0};
  // An empty screen and a zero field of view invite division by zero, and one NaN or infinite
  // component would make the squared length non-finite too.
  const eng::Ray ray = cam.ScreenPointToRay({10.f, 10.f});
  EXPECT_TRUE(std::isfinite(glm::length2(ray.direction)));
  const glm::mat4 p = cam.Projection(0.f);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

using RenderTest = WorldFixture;

TEST_F(RenderTest, LayersHaveDefaultsAndMasksByName) {
  auto& layers = eng::Layers::Of(*world);
  EXPECT_EQ(layers.IndexOf("Default"), 0);
  EXPECT_EQ(layers.IndexOf("UI"), 5);
  EXPECT_EQ(layers.IndexOf("Platform"), -1);  // a game's layers are the game's to name
  ASSERT_TRUE(layers.Define(8, "Platform"));
  ASSERT_TRUE(layers.Define(9, "Monster"));
  EXPECT_EQ(eng::LayerMask(*world, "Platform", "Monster"), (1u << 8) | (1u << 9));

  // An unknown name adds no bit and is logged; the known names still count.
  EXPECT_EQ(eng::LayerMask(*world, "Nope", "UI"), 1u << 5);
  EXPECT_TRUE(world->GetLog().Contains("Unknown layer 'Nope'"));

  EXPECT_TRUE(layers.Define(12, "Effects"));
  EXPECT_EQ(layers.NameOf(12), "Effects");
  EXPECT_FALSE(layers.Define(13, "Effects"));  // taken
  EXPECT_FALSE(layers.Define(32, "Far"));
  EXPECT_FALSE(layers.Define(3, ""));
  EXPECT_EQ(layers.NameOf(13), "");
  EXPECT_EQ(layers.NameOf(-1), "");

  // Bit 31 is the top of a 32-bit mask. For 32 and -1 a bare shift would be undefined in C++, and
  // the test wants plain false.
  EXPECT_TRUE(eng::InLayerMask(31, eng::kAllLayers));
  EXPECT_FALSE(eng::InLayerMask(32, eng::kAllLayers));
  EXPECT_FALSE(eng::InLayerMask(-1, eng::kAllLayers));
}

TEST_F(RenderTest, MeshRendererAppliesSizeThenOffsetThenObject) {
  auto& obj = world->Create("m");
  obj.SetLocalPosition({10.f, 0.f, 0.f});
  obj.SetLocalScale(glm::vec3(2.f));
  auto& mr = obj.Add<eng::MeshRenderer>("sphere", glm::vec4(1.f), glm::vec3(0.5f, 1.f, 1.f));
  mr.offset = {0.f, 1.f, 0.f};
  // Size gives (0.5, 1, 1), the offset (0.5, 2, 1), the object's scale (1, 4, 2) and its position
  // (11, 4, 2). The offset is in object space, so it is doubled too.
  const glm::vec3 corner = glm::vec3(mr.Matrix() * glm::vec4(1.f, 1.f, 1.f, 1.f));
  ExpectNear(corner, {11.f, 4.f, 2.f});
}

}  // namespace
