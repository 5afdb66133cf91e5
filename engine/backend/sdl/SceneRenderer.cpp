/*
 * Draws one frame of a world through a GlRenderer: the cameras' meshes, shadows, particles and
 * world texts, and the UI canvases over them. Draw sets up the viewport and the frame's shared
 * lists, then visits the cameras in order, each drawing into a render texture, a reduced scene
 * picture or the screen. DrawCamera gets its meshes from Resolve, which finds or builds them in
 * the renderer's mesh cache. DrawCanvas hands each element to the image or text drawing. The
 * renderer queues UI, so the queue is flushed before the scissor, the target or a sampled picture
 * changes.
 */
#include "sdl/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <optional>
#include <utility>

#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
#include "render/WorldText.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/Sprites.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace eng::sdl {
namespace {

constexpr size_t kMaxSizedMeshes = 512;  // beyond this, sized primitives fall back to scaled unit ones
const glm::vec4 kWhite{1.f};

glm::vec4 Scaled(glm::vec4 c, float k) {
  return {std::min(c.r * k, 1.f), std::min(c.g * k, 1.f), std::min(c.b * k, 1.f), c.a};
}
// Blends the colour linearly and keeps the alpha: 0.2 towards 1 with t = 0.35 gives 0.48.
glm::vec4 Towards(glm::vec4 c, glm::vec3 target, float t) {
  return {c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t, c.a};
}
glm::vec4 WithAlpha(glm::vec4 c, float a) {
  return {c.r, c.g, c.b, a};
}
glm::vec4 Mul(glm::vec4 a, glm::vec4 b) {
  return a * b;
}

bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rounds to the nearest multiple of `step` but never below one step, so Resolve can divide by the
// result: 0.503 with step 0.01 gives 0.50, and 0.002 gives 0.01, not 0.
float Quantise(float v, float step) {
  return std::max(std::round(v / step), 1.f) * step;
}

// Values are written with three decimals, as in "torus|0.100|3.000". Values that differ by less
// share a key, so callers quantise them first and build the mesh from the quantised figures alone.
std::string Key(const char* base, std::initializer_list<float> values) {
  std::string key = base;
  char buf[32];
  for (float v : values) {
    std::snprintf(buf, sizeof(buf), "|%.3f", static_cast<double>(v));
    key += buf;
  }
  return key;
}

// FillMethod::None also ends up as Horizontal, so callers test for None before they convert.
sdl::FillMethod ToGl(eng::FillMethod m) {
  switch (m) {
    case eng::FillMethod::Vertical:
      return sdl::FillMethod::Vertical;
    case eng::FillMethod::Radial360:
      return sdl::FillMethod::Radial360;
    default:
      return sdl::FillMethod::Horizontal;
  }
}

sdl::FillOrigin ToGl(eng::FillOrigin o, eng::FillMethod m) {
  // An origin that does not fit the method means the method's first one.
  switch (m) {
    case eng::FillMethod::Horizontal:
      return o == eng::FillOrigin::Right ? sdl::FillOrigin::Right : sdl::FillOrigin::Left;
    case eng::FillMethod::Vertical:
      return o == eng::FillOrigin::Top ? sdl::FillOrigin::Top : sdl::FillOrigin::Bottom;
    default:
      switch (o) {
        case eng::FillOrigin::Right:
          return sdl::FillOrigin::Right;
        case eng::FillOrigin::Bottom:
          return sdl::FillOrigin::Bottom;
        case eng::FillOrigin::Top:
          return sdl::FillOrigin::Top;
        default:
          return sdl::FillOrigin::Left;
      }
  }
}

// A key light from above, to the left of and in front of the camera, so that what a camera looks at is lit
// from its side whichever way it faces.
Lighting CameraLighting(const Camera& camera) {
  Lighting l;
  const SceneObject& o = camera.Object();
  const glm::vec3 key = -o.Forward() * 0.55f + glm::vec3(0.f, 0.9f, 0.f) - o.Right() * 0.35f;
  // With perpendicular unit axes the camera's share is about 0.65 long and cannot cancel the 0.9
  // upwards. The test is for broken transforms, which leave Lighting's default direction in place.
  if (Finite(key) && glm::length(key) > 1e-4f) l.keyDirection = glm::normalize(key);
  return l;
}

}  // namespace

// The parts of the world drawn this frame, gathered once.
struct SceneRenderer::Frame {
  World* world = nullptr;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleEmitter*> emitters;
  std::vector<WorldText*> texts;
  std::vector<Canvas*> canvases;  // in draw order
  // Canvases already dealt with, either drawn by a camera or hidden along with it under a cover.
  // The last loop of Draw skips them, so a canvas is not drawn a second time as an overlay.
  std::set<const Canvas*> drawnByCamera;
};

SceneRenderer::SceneRenderer(GlRenderer& gl, LogFn log) : gl_(gl), log_(std::move(log)) {}

SceneRenderer::~SceneRenderer() = default;

// The key alone decides what counts as a repeat: a different line under a key already used is
// dropped. Problems met again every frame therefore reach the log once.
void SceneRenderer::LogOnce(const std::string& key, const std::string& line) {
  if (!logged_.insert(key).second) return;
  if (log_) {
    log_(line);
  } else {
    SDL_Log("%s", line.c_str());
  }
}

// Only stores the builder; Resolve runs it through the mesh cache when the key is first drawn.
// Registering a key again after that leaves the cached mesh in use. The built-in names are tested
// first, so a custom mesh called "box" is not reached.
void SceneRenderer::RegisterMesh(const std::string& key, MeshBuild build) {
  custom_[key] = std::move(build);
}

// Takes the texture over. A valid texture here is preferred to a shape of the same key from the
// Sprites service.
void SceneRenderer::SetSprite(const std::string& key, Texture texture) {
  sprites_[key] = std::move(texture);
}

const RenderTarget* SceneRenderer::Target(const std::string& name) const {
  auto it = targets_.find(name);
  return it == targets_.end() || !it->second.target.Valid() ? nullptr : &it->second.target;
}

// Returns the largest area within the aspect limits, centred, with y counted from the top. A
// 2400x1000 drawable with a maximum of 2 gives a width of 2000 at x = 200; a 1000x2400 one with a
// minimum of 0.5 gives a height of 2000 at y = 200. Rounding keeps the edges on whole pixels, and
// a zero size counts as 1.
Rect SceneRenderer::FitViewport(glm::ivec2 drawable, float minAspect, float maxAspect) {
  const float w = static_cast<float>(std::max(drawable.x, 1));
  const float h = static_cast<float>(std::max(drawable.y, 1));
  const float aspect = w / h;
  if (aspect > maxAspect) {
    const float vw = std::round(h * maxAspect);
    return {std::floor((w - vw) * 0.5f), 0.f, vw, h};
  }
  if (aspect < minAspect) {
    const float vh = std::round(w / minAspect);
    return {0.f, std::floor((h - vh) * 0.5f), w, vh};
  }
  return {0.f, 0.f, w, h};
}

void SceneRenderer::BindScreen() {
  gl_.BindScreen();
  // The renderer's screen is the viewport's size at the origin; move it into place.
  const int x = static_cast<int>(viewport_.x);
  // The viewport counts y from the top, GL from the bottom: in a drawable 1000 high, a viewport at
  // y = 200 and 700 high starts at 100 in GL.
  const int y = drawable_.y - static_cast<int>(viewport_.y + viewport_.h);
  const int w = static_cast<int>(viewport_.w);
  const int h = static_cast<int>(viewport_.h);
  glViewport(x, y, w, h);
  // glClear ignores the GL viewport but obeys the scissor, so this keeps later clears off the
  // letterbox bars. The test is only switched on here; code that binds another target switches it
  // off first.
  if (scissor_) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
  }
}

void SceneRenderer::Draw(World& world, glm::ivec2 drawableSize) {
  Draw(world, drawableSize,
       {0.f, 0.f, static_cast<float>(std::max(drawableSize.x, 1)),
        static_cast<float>(std::max(drawableSize.y, 1))});
}

void SceneRenderer::Draw(World& world, glm::ivec2 drawableSize, Rect viewport) {
  stats_ = {};
  // Null when the world has no such service; DrawSpriteShape then draws panels instead.
  shapes_ = world.GetService<Sprites>();
  drawable_ = {std::max(drawableSize.x, 1), std::max(drawableSize.y, 1)};
  viewport_ = viewport;
  // Whole sizes of at least 1, because they are cast to int for GL and used as divisors further
  // down.
  viewport_.w = std::max(std::round(viewport_.w), 1.f);
  viewport_.h = std::max(std::round(viewport_.h), 1.f);
  scissor_ = viewport_.x > 0.f || viewport_.y > 0.f || viewport_.w < static_cast<float>(drawable_.x) ||
             viewport_.h < static_cast<float>(drawable_.y);

  Frame frame;
  frame.world = &world;
  frame.canvases = Canvas::InDrawOrder(world);
  const Screen& screen = world.GetScreen();
  // From the world's screen units to viewport pixels: a 1280x720 screen in a 1920x1080 viewport
  // gives 1.5 both ways.
  const glm::vec2 toPicture{viewport_.w / static_cast<float>(std::max(screen.width, 1)),
                            viewport_.h / static_cast<float>(std::max(screen.height, 1))};
  // Under an opaque panel over the whole viewport nothing drawn on the screen before it shows: the
  // cameras on the screen and the UI under it are left out (a full-screen menu or battle view then
  // costs no more than itself).
  const Cover cover = FindCover(frame.canvases, toPicture);

  const std::vector<Camera*> cameras = Camera::AllInDrawOrder(world);
  const Camera* firstOnScreen = nullptr;
  for (const Camera* camera : cameras)
    if (!camera->targetTexture && !cover) {
      firstOnScreen = camera;
      break;
    }
  // Below full scale, the cameras on the screen draw into a smaller picture that is stretched over the
  // viewport afterwards (then the UI, at full resolution).
  const glm::ivec2 screenPicture{static_cast<int>(viewport_.w), static_cast<int>(viewport_.h)};
  // A 1920x1080 viewport at scale 0.5 gets a 960x540 picture; no side falls below 1.
  const glm::ivec2 scenePicture = glm::max(
      glm::ivec2(glm::round(glm::vec2(screenPicture) * std::clamp(sceneScale, 0.1f, 1.f))), glm::ivec2(1));
  // A window without a depth buffer needs the separate picture even at full scale. The limit of
  // 0.999 is the one RenderQuality::ScreenNeedsDepth uses, so the two agree on when the screen
  // itself is drawn on.
  const bool scaled = (sceneScale < 0.999f || !screenDepth) && firstOnScreen;
  if (scaled && (!sceneTarget_.target.Valid() || sceneTarget_.size != scenePicture)) {
    gl_.Flush();  // queued UI may sample the picture replaced here
    sceneTarget_.target = RenderTarget::Create(scenePicture.x, scenePicture.y, sceneSamples);
    sceneTarget_.size = scenePicture;
  }
  // If the picture could not be made, the cameras draw straight onto the screen. As the stored
  // target stays invalid, the next frame that needs it tries again.
  const bool intoScene = scaled && sceneTarget_.target.Valid();
  const bool cameraClears = firstOnScreen && firstOnScreen->clear == CameraClear::Colour;

  // The whole drawable takes the letterbox colour only where there are bars (the viewport is covered
  // next); everything after stays inside the viewport, which takes the empty colour unless the first
  // camera on the screen clears it (or the scaled scene covers it) anyway.
  gl_.Flush();  // queued UI belongs to the scissor it was drawn in
  glDisable(GL_SCISSOR_TEST);
  gl_.BeginFrame(static_cast<int>(viewport_.w), static_cast<int>(viewport_.h), letterboxColour, scissor_);
  BindScreen();
  if (!intoScene && !cameraClears && !cover) gl_.Clear(emptyColour);
  // The blit will cover the whole viewport, so the empty colour has to go into the scene picture
  // rather than onto the screen.
  if (intoScene && !cameraClears) {
    gl_.Flush();  // queued UI belongs to the scissor it was drawn in
    glDisable(GL_SCISSOR_TEST);
    gl_.BindTarget(sceneTarget_.target);
    gl_.Clear(emptyColour);
  }

  // Gathered once for all cameras; each one then filters by its own layers.
  for (auto* r : world.FindBehaviours<MeshRenderer>())
    if (r->Enabled()) frame.renderers.push_back(r);
  for (auto* e : world.FindBehaviours<ParticleEmitter>())
    if (e->Enabled() && !e->Particles().empty()) frame.emitters.push_back(e);
  for (auto* t : world.FindBehaviours<WorldText>())
    if (t->Visible()) frame.texts.push_back(t);

  std::vector<Camera*> sceneCameras;  // drawn into the scaled scene, their canvases after it
  // Texture cameras come first in these branches because a cover hides only the screen: the UI on
  // top of it may still show their pictures.
  for (Camera* camera : cameras) {
    if (camera->targetTexture) {
      const RenderTexture& tex = *camera->targetTexture;
      const float k = std::clamp(pictureScale, 0.1f, 1.f);
      const glm::ivec2 size{
          std::clamp(static_cast<int>(std::lround(static_cast<float>(tex.width) * k)), 1, 4096),
          std::clamp(static_cast<int>(std::lround(static_cast<float>(tex.height) * k)), 1, 4096)};
      // Targets are kept by texture name, so cameras that name the same texture draw into the same
      // target.
      TargetEntry& entry = targets_[tex.name];
      if (!entry.target.Valid() || entry.size != size) {
        gl_.Flush();  // queued UI may sample the picture replaced here
        entry.target = RenderTarget::Create(size.x, size.y, targetSamples);
        entry.size = size;
        if (!entry.target.Valid() && !entry.warned) {
          entry.warned = true;
          LogOnce("target:" + tex.name, "SceneRenderer: cannot make the render target '" + tex.name + "' (" +
                                            std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
        }
      }
      // The camera is left out for this frame, and making its target is tried again on the next.
      if (!entry.target.Valid()) continue;
      gl_.Flush();  // queued UI belongs to the scissor it was drawn in
      glDisable(GL_SCISSOR_TEST);
      gl_.BindTarget(entry.target);
      DrawCamera(*camera, frame, size);
    } else if (cover) {
      // Hidden: its canvases too (they are drawn under every overlay).
      for (const Canvas* canvas : frame.canvases)
        if (canvas->renderMode == CanvasRenderMode::Camera && canvas->cameraName == camera->Object().name)
          frame.drawnByCamera.insert(canvas);
    } else if (intoScene) {
      gl_.Flush();  // queued UI belongs to the scissor it was drawn in
      glDisable(GL_SCISSOR_TEST);
      gl_.BindTarget(sceneTarget_.target);
      // Its canvases wait until after the blit, so that the UI is drawn at full resolution instead
      // of being stretched with the scene.
      DrawCamera(*camera, frame, scenePicture, false);
      sceneCameras.push_back(camera);
    } else {
      BindScreen();
      DrawCamera(*camera, frame, screenPicture);
    }
  }

  BindScreen();
  if (intoScene) {
    gl_.Flush();  // queued UI belongs to the scissor it was drawn in
    glDisable(GL_SCISSOR_TEST);
    // The position is given as in BindScreen, with y from the bottom of the drawable. The scissor
    // went off for the blit, so BindScreen runs again afterwards to restore it for the UI.
    gl_.BlitToScreen(sceneTarget_.target, static_cast<int>(viewport_.x),
                     drawable_.y - static_cast<int>(viewport_.y + viewport_.h), static_cast<int>(viewport_.w),
                     static_cast<int>(viewport_.h));
    BindScreen();
    for (const Camera* camera : sceneCameras) DrawCameraCanvases(*camera, frame, screenPicture);
  }
  // With a cover at canvas 2, element 3, canvases 0 and 1 are skipped, canvas 2 starts at its
  // element 3 and later canvases are drawn whole.
  for (size_t i = cover ? cover.canvas : 0; i < frame.canvases.size(); ++i) {
    const Canvas* canvas = frame.canvases[i];
    if (!frame.drawnByCamera.count(canvas))
      DrawCanvas(*canvas, toPicture, i == cover.canvas ? cover.element : 0);
  }
  gl_.Flush();  // queued UI belongs to the scissor it was drawn in
  glDisable(GL_SCISSOR_TEST);
}

// The caller must have bound the target already. `picture` is its size in pixels and gives the
// aspect, the level of detail and the scale of texts and canvases. With `drawCanvases` false the
// caller has to call DrawCameraCanvases itself.
void SceneRenderer::DrawCamera(Camera& camera, Frame& frame, glm::ivec2 picture, bool drawCanvases) {
  ++stats_.cameras;
  const float aspect = static_cast<float>(picture.x) / static_cast<float>(std::max(picture.y, 1));
  const glm::mat4 view = camera.View();
  gl_.SetCamera(view, camera.Projection(aspect));
  gl_.SetLighting(CameraLighting(camera));

  switch (camera.clear) {
    case CameraClear::Colour: {
      // Full alpha keeps a render texture's background opaque when a UI image shows it later.
      const glm::vec4 c = WithAlpha(camera.clearColour, 1.f);
      gl_.Clear(c);
      // Deeper overhead, paler towards the horizon.
      gl_.DrawSky(Scaled(c, 0.8f), Towards(c, glm::vec3(1.f), 0.35f));
      break;
    }
    case CameraClear::DepthOnly:
      // glClear acts at once, so what is queued has to be drawn before the depth goes. It also
      // obeys the depth mask, which earlier drawing may have left off.
      gl_.Flush();
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }

  // Opaque first (front to back would save fill, but draw order keeps equal depths stable), then the
  // shadows on what was drawn, then blended meshes far to near.
  transparent_.clear();
  std::vector<MeshRenderer*> seen;
  seen.reserve(frame.renderers.size());
  Lod lod;
  lod.view = view;
  // Pixels covered by one unit at depth 1: a picture 1080 high with a 60 degree view gives 540 /
  // tan(30°), about 935. A meshDetail of 0.4 lowers that to about 374, so parts count as smaller
  // than they are. The limits on the angle keep the tangent above zero and finite.
  lod.focal = static_cast<float>(picture.y) * 0.5f /
              std::tan(glm::radians(std::clamp(std::isfinite(camera.fieldOfView) ? camera.fieldOfView : 60.f,
                                               1.f, 179.f)) *
                       0.5f) *
              std::clamp(meshDetail, 0.1f, 1.f);
  lod.tiny = meshDetail < 0.999f;
  for (MeshRenderer* r : frame.renderers) {
    if (!camera.Sees(r->Object().layer)) continue;
    // Added before Resolve and the alpha test, so a renderer whose mesh is invisible or cannot be
    // drawn may still cast its shadow.
    seen.push_back(r);
    DrawItem item;
    if (!Resolve(*r, lod, item)) continue;
    if (item.colour.a >= 0.999f) {
      gl_.DrawMesh(*item.mesh, item.model, item.colour);
      ++stats_.meshes;
    } else if (item.colour.a > 0.f) {
      // The view looks down -z, so the negated z grows with distance. Only the mesh's origin is
      // measured, so large blended meshes that overlap are ordered by their centres.
      const glm::vec4 p = view * glm::vec4(glm::vec3(item.model[3]), 1.f);
      item.depth = -p.z;
      transparent_.push_back(item);
    }
  }
  DrawShadows(*frame.world, camera, seen);
  // Stable, so meshes at equal depth keep the same order from frame to frame and do not flicker.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  for (const DrawItem& item : transparent_) {
    gl_.DrawMesh(*item.mesh, item.model, item.colour);
    ++stats_.meshes;
  }
  DrawParticles(camera, frame.emitters);
  DrawWorldTexts(camera, frame.texts, picture);
  if (drawCanvases) DrawCameraCanvases(camera, frame, picture);
}

// Canvases this camera renders, in its picture.
void SceneRenderer::DrawCameraCanvases(const Camera& camera, Frame& frame, glm::ivec2 picture) {
  const Screen& screen = frame.world->GetScreen();
  const glm::vec2 toPicture{static_cast<float>(picture.x) / static_cast<float>(std::max(screen.width, 1)),
                            static_cast<float>(picture.y) / static_cast<float>(std::max(screen.height, 1))};
  for (const Canvas* canvas : frame.canvases) {
    if (canvas->renderMode != CanvasRenderMode::Camera || canvas->cameraName != camera.Object().name)
      continue;
    if (!frame.drawnByCamera.insert(canvas).second) continue;
    DrawCanvas(*canvas, toPicture);
  }
}

// Looks the key up first so that only newly built meshes count towards kMaxSizedMeshes. The key
// must hold everything `build` depends on, or two different shapes would share one mesh.
const Mesh& SceneRenderer::SizedMesh(const std::string& key, const std::function<MeshData()>& build) {
  if (const Mesh* m = gl_.Meshes().Find(key)) return *m;
  ++sizedMeshes_;
  return gl_.Meshes().Get(key, build);
}

// Detail by the size a mesh is seen at: its bounding radius in pixels on the picture.
int SceneRenderer::DetailTier(const glm::mat4& base, glm::vec3 size, const Lod& lod) {
  float radius = 0.f;
  // Half the longest side once the object's own scale is applied: each base axis is stretched by
  // its scale, and `size` is the full extent.
  for (int i = 0; i < 3; ++i) radius = std::max(radius, glm::length(glm::vec3(base[i])) * size[i] * 0.5f);
  const float depth = -(lod.view * base[3]).z;
  // An origin behind or at the camera says nothing about the size on the picture, as a large floor
  // may still fill it; such meshes, and those with a NaN depth, get the finest tier.
  if (!(depth > 1e-3f)) return 3;
  const float px = radius * lod.focal / depth;
  // With a focal length of 935, a unit box is about 9 pixels in radius at depth 50, which is tier
  // 2, and about 5 at depth 100, which is tier 1, or 0 when tiny parts are allowed.
  return px < 8.f ? (lod.tiny ? 0 : 1) : px < 40.f ? 2 : 3;
}

// Picks the mesh and model matrix for a renderer; false means there is nothing to draw. Rounded
// boxes, capsules and tori get meshes built for their proportions, because stretching a unit mesh
// would distort their roundings. The other shapes, and these once the limit is reached, are unit
// meshes scaled to size.
bool SceneRenderer::Resolve(const MeshRenderer& r, const Lod& lod, DrawItem& item) {
  const glm::vec3 size = r.size;
  if (!Finite(size) || !Finite(r.offset)) {
    LogOnce("size:" + r.Object().name,
            "SceneRenderer: mesh of " + r.Object().name + " has a non-finite size");
    return false;
  }
  const glm::vec3 a = glm::abs(size);
  // A side this thin would flatten the model matrix until it has no inverse, and the ratios below
  // divide by these sides.
  if (a.x < 1e-6f || a.y < 1e-6f || a.z < 1e-6f) return false;
  // Shapes are built from absolute sizes, so mirrored and plain parts share a mesh; the sign comes
  // back in through the model matrix.
  const glm::vec3 sign{size.x < 0.f ? -1.f : 1.f, size.y < 0.f ? -1.f : 1.f, size.z < 0.f ? -1.f : 1.f};
  // The offset lies in the object's space: the object's scale affects it, `size` does not, since
  // that is applied after it.
  const glm::mat4 base = glm::translate(r.Object().WorldMatrix(), r.offset);
  item.colour = r.colour;
  const bool sized = sizedMeshes_ < kMaxSizedMeshes;
  // Segments per detail tier: far and small parts need far fewer vertices than a face filling the screen.
  const int tier = DetailTier(base, a, lod);
  // Tier 0 (tiny) only below full detail.
  static constexpr int kSlices[4] = {8, 12, 20, 32};
  // The last entry of each table equals MeshBuilder's default, so tier 3 is the full detail. All
  // are indexed by tier and need four entries.
  static constexpr int kStacks[4] = {6, 8, 12, 20};
  static constexpr int kCapStacks[4] = {4, 6, 10, 16};
  static constexpr int kRingSegments[4] = {10, 16, 28, 40};
  static constexpr int kTubeSegments[4] = {6, 8, 12, 16};
  static constexpr int kRounding[4] = {1, 2, 3, 4};
  const float t = static_cast<float>(tier);

  if (r.mesh == "roundedBox" && sized) {
    // Steps of 0.01 let boxes of nearly equal size share a mesh, and the model matrix makes up the
    // difference: a side of 0.503 uses the 0.50 mesh scaled by 1.006.
    const glm::vec3 q{Quantise(a.x, 0.01f), Quantise(a.y, 0.01f), Quantise(a.z, 0.01f)};
    // Taken from the quantised size because the key holds nothing else: a 1 x 2 x 0.5 box gets
    // 0.11, and the cap of 0.2 starts at a smallest side of about 0.91.
    const float radius = std::min(0.2f, 0.22f * std::min({q.x, q.y, q.z}));
    item.mesh = &SizedMesh(Key("roundedBox", {q.x, q.y, q.z, t}), [q, radius, tier] {
      return MeshBuilder().RoundedBox(q, radius, kWhite, glm::mat4(1.f), kRounding[tier]).Take();
    });
    item.model = glm::scale(base, sign * a / q);
    return true;
  }
  if (r.mesh == "capsule" && sized) {
    // Round caps of the wider horizontal size; the straight part takes the rest of the height.
    const float width = std::max(a.x, a.z);
    // The mesh is 1 wide and `height` tall. A size of 0.5 x 1.5 x 0.5 gives height 3 scaled by 0.5
    // on every axis, which keeps the caps round. A capsule cannot be lower than its two caps, so a
    // part lower than it is wide becomes a squashed sphere.
    const float height = std::max(Quantise(a.y / width, 0.05f), 1.f);
    item.mesh = &SizedMesh(Key("capsule", {height, t}), [height, tier] {
      return MeshBuilder()
          .Capsule(0.5f, height, kWhite, glm::mat4(1.f), kSlices[tier], kCapStacks[tier])
          .Take();
    });
    item.model = glm::scale(base, sign * glm::vec3(a.x, a.y / height, a.z));
    return true;
  }
  if (r.mesh == "torus" && sized) {
    // A tube as thick as the height, around a ring as wide as the width.
    const float minor = Quantise(std::min(a.y / a.x, 1.f) * 0.5f, 0.005f);
    const float major = std::max(0.5f - minor, minor * 0.2f);
    item.mesh = &SizedMesh(Key("torus", {minor, t}), [major, minor, tier] {
      return MeshBuilder()
          .Torus(major, minor, kWhite, glm::mat4(1.f), kRingSegments[tier], kTubeSegments[tier])
          .Take();
    });
    // The tube's thickness was measured against the width, so y is scaled by a.x, not a.y.
    item.model = glm::scale(base, sign * glm::vec3(a.x, a.x, a.z));
    return true;
  }

  item.model = glm::scale(base, size);
  MeshCache& cache = gl_.Meshes();
  std::string key = r.mesh;
  std::function<MeshData()> build;
  const glm::mat4 id(1.f);
  if (key == "box") {
    build = [] { return MeshBuilder().Box(glm::vec3(1.f), kWhite).Take(); };
  } else if (key == "roundedBox") {
    build = [] { return MeshBuilder().RoundedBox(glm::vec3(1.f), 0.12f, kWhite).Take(); };
  } else if (key == "sphere") {
    build = [=] { return MeshBuilder().Sphere(0.5f, kWhite, id, kSlices[tier], kStacks[tier]).Take(); };
  } else if (key == "capsule") {
    build = [=] {
      return MeshBuilder().Capsule(0.5f, 1.f, kWhite, id, kSlices[tier], kCapStacks[tier]).Take();
    };
  } else if (key == "cylinder") {
    build = [=] { return MeshBuilder().Cylinder(0.5f, 1.f, kWhite, id, kSlices[tier]).Take(); };
  } else if (key == "cone") {
    build = [=] { return MeshBuilder().Cone(0.5f, 1.f, kWhite, id, kSlices[tier]).Take(); };
  } else if (key == "torus") {
    build = [=] {
      return MeshBuilder().Torus(0.4f, 0.1f, kWhite, id, kRingSegments[tier], kTubeSegments[tier]).Take();
    };
  } else if (auto it = custom_.find(key); it != custom_.end()) {
    // Custom meshes have one level of detail, whatever the distance.
    item.mesh = &cache.Get(key, it->second);
    return true;
  } else {
    LogOnce("mesh:" + key, "SceneRenderer: no mesh '" + key + "'; drawing a box");
    // Sharing the "box" entry keeps unknown names from filling the cache with copies.
    item.mesh = &cache.Get("box", [] { return MeshBuilder().Box(glm::vec3(1.f), kWhite).Take(); });
    return true;
  }
  // Shapes whose segments depend on the tier need one entry per tier, such as "sphere|2"; the two
  // boxes have a single version. Sized keys carry decimals, so they cannot clash with these.
  if (key != "box" && key != "roundedBox") key += "|" + std::to_string(tier);
  item.mesh = &cache.Get(key, build);
  return true;
}

// Draws a soft blob on the ground under each caster, not a projected outline; the shape of the
// mesh plays no part.
void SceneRenderer::DrawShadows(World& world, const Camera&, const std::vector<MeshRenderer*>& renderers) {
  Physics* physics = world.GetService<Physics>();
  for (const MeshRenderer* r : renderers) {
    if (!r->castShadow || !(r->shadowRadius > 0.f)) continue;
    const SceneObject& obj = r->Object();
    const glm::vec3 at = obj.Position();
    if (!Finite(at)) continue;
    // The first collider below that is not the caster's own (colliders around the start are skipped).
    std::optional<float> ground;
    if (physics) {
      // Starts slightly above the object's position, so that one standing exactly on a surface
      // still hits it.
      const Ray down{at + glm::vec3(0.f, 0.02f, 0.f), glm::vec3(0.f, -1.f, 0.f)};
      for (const RaycastHit& hit : physics->RaycastAll(down, 100.f)) {
        // Skips the colliders of the object and its ancestors, so that a limb does not drop its
        // shadow onto the body it belongs to. The first hit left is taken as the ground, which
        // relies on RaycastAll giving the nearest first.
        if (hit.object == &obj || (hit.object && obj.IsDescendantOf(hit.object))) continue;
        ground = hit.point.y;
        break;
      }
    }
    // Without a hit, the plane y = 0 serves as ground, and objects below it cast nothing.
    if (!ground) {
      if (at.y < -0.01f) continue;
      ground = 0.f;
    }
    const float height = std::max(at.y - *ground, 0.f);
    const glm::vec3 scale = obj.LossyScale();
    // The shadow widens and fades with height: at 2 units the radius is 1.24 times as large and
    // the alpha 0.275 instead of 0.55. From 3 units up the alpha stays at about 0.14, so a jumping
    // figure can still be placed.
    const float radius =
        r->shadowRadius * std::max(std::abs(scale.x), std::abs(scale.z)) * (1.f + 0.12f * height);
    const float alpha = 0.55f * std::clamp(1.f - height / 4.f, 0.25f, 1.f);
    gl_.DrawShadow({at.x, *ground, at.z}, radius, alpha);
    ++stats_.shadows;
  }
}

void SceneRenderer::DrawParticles(const Camera& camera, const std::vector<ParticleEmitter*>& emitters) {
  // Each pass gathers the particles of all emitters with one blend mode, so a camera needs at most
  // two particle draws.
  for (int pass = 0; pass < 2; ++pass) {
    const bool additive = pass == 1;  // soft smoke first, glowing sparks over it
    particleScratch_.clear();
    for (const ParticleEmitter* e : emitters) {
      if (e->additive != additive || !camera.Sees(e->Object().layer)) continue;
      for (const auto& p : e->Particles()) {
        // Written as negated comparisons so that NaN sizes and alphas are dropped too.
        if (!(p.size > 0.f) || !(p.colour.a > 0.f)) continue;
        particleScratch_.push_back({p.position, p.size, p.colour});
      }
    }
    if (particleScratch_.empty()) continue;
    gl_.DrawParticles(particleScratch_, additive ? ParticleBlend::Additive : ParticleBlend::Alpha);
    stats_.particles += static_cast<int>(particleScratch_.size());
  }
}

void SceneRenderer::DrawWorldTexts(const Camera& camera, const std::vector<WorldText*>& texts,
                                   glm::ivec2 picture) {
  struct Placed {
    const WorldText* text;
    ScreenPoint at;
  };
  std::vector<Placed> placed;
  const Screen pictureScreen{picture.x, picture.y};
  for (const WorldText* t : texts) {
    if (!camera.Sees(t->Object().layer)) continue;
    const glm::vec3 anchor = t->Anchor();
    if (!Finite(anchor)) continue;
    // Measured against the picture being drawn, which may be smaller than the screen, so the
    // result is in that picture's pixels.
    const ScreenPoint sp = camera.WorldToScreenPoint(anchor, pictureScreen);
    if (!sp.InFront() || sp.depth < camera.nearClip || sp.depth > camera.farClip) continue;
    placed.push_back({t, sp});
  }
  // Far ones first, so that nearer texts are on top.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.at.depth > b.at.depth; });
  const float height = static_cast<float>(picture.y);
  for (const Placed& p : placed) {
    const WorldText& t = *p.text;
    const float size = t.PixelSizeFor(height);
    if (!(size >= 1.f)) continue;
    const float opacity = t.Opacity() * std::clamp(t.colour.a, 0.f, 1.f);
    const glm::vec2 box = gl_.MeasureText(t.text, size);
    const float outline = t.OutlineFor(height);
    const glm::vec4 outlineColour = WithAlpha(t.outlineColour, std::clamp(t.outlineColour.a, 0.f, 1.f));
    // DrawText takes the top of the text, so half the measured height centres it on the anchor.
    const float y = p.at.px.y - box.y * 0.5f;
    // A black copy 8% of the size lower, at 30% of the opacity, serves as a drop shadow: 4 pixels
    // down for a size of 50.
    gl_.DrawText(t.text, p.at.px.x, y + size * 0.08f, size, {0.f, 0.f, 0.f, 1.f}, TextAlign::Centre,
                 {0.f, 0.f, 0.f, 1.f}, outline, opacity * 0.3f);
    // Colour goes in with full alpha and the fade separately, so that fill and outline fade
    // together and the alpha is not applied twice.
    gl_.DrawText(t.text, p.at.px.x, y, size, WithAlpha(t.colour, 1.f), TextAlign::Centre, outlineColour,
                 outline, opacity);
    ++stats_.worldTexts;
  }
}

// ---- UI ----

SceneRenderer::Cover SceneRenderer::FindCover(const std::vector<Canvas*>& canvases,
                                              glm::vec2 toPicture) const {
  // The search goes on after a match, so the last and topmost cover wins and the most is skipped.
  // The indices are used again in Draw and DrawCanvas, so they hold only while the canvases and
  // their Elements() keep their order.
  Cover found;
  for (size_t i = 0; i < canvases.size(); ++i) {
    if (canvases[i]->renderMode != CanvasRenderMode::ScreenOverlay) continue;
    const std::vector<UiGraphic*> elements = canvases[i]->Elements();
    for (size_t j = 0; j < elements.size(); ++j) {
      // A plain square panel, drawn opaque (DrawImage then DrawPanel), that is no enabled button.
      const auto* image = dynamic_cast<const UiImage*>(elements[j]);
      if (!image || !image->renderTexture.empty() || !image->sprite.empty() ||
          image->fillMethod != eng::FillMethod::None || image->cornerRadius > 0.f ||
          !(image->DrawColour().a >= 0.999f))
        continue;
      // An enabled button is drawn as a raised face with a lip, which does not fill its rectangle
      // evenly.
      if (const UiButton* button = image->Object().Get<UiButton>(); button && button->Enabled()) continue;
      const Rect2 r = ComputeUiLayout(image->Object()).ScreenRect();
      const Rect rect{r.x * toPicture.x, r.y * toPicture.y, r.w * toPicture.x, r.h * toPicture.y};
      // The rectangle is relative to the viewport, whose own position therefore plays no part;
      // viewport_ must be set before this runs.
      if (rect.x <= 0.f && rect.y <= 0.f && rect.x + rect.w >= viewport_.w && rect.y + rect.h >= viewport_.h)
        found = {i, j};
    }
  }
  return found;
}

// Elements are drawn in list order, later ones on top. `from` lets Draw leave out those under a
// cover.
void SceneRenderer::DrawCanvas(const Canvas& canvas, glm::vec2 toPicture, size_t from) {
  const std::vector<UiGraphic*> elements = canvas.Elements();
  for (size_t i = from; i < elements.size(); ++i) {
    UiGraphic* g = elements[i];
    const UiLayout layout = ComputeUiLayout(g->Object());
    const Rect2 r = layout.ScreenRect();
    const Rect rect{r.x * toPicture.x, r.y * toPicture.y, r.w * toPicture.x, r.h * toPicture.y};
    if (!(rect.w > 0.f) || !(rect.h > 0.f) || !std::isfinite(rect.x) || !std::isfinite(rect.y)) continue;
    // Pixels per canvas unit for this element, its scales included.
    const float unit =
        layout.scale * std::min(std::abs(layout.factor.x), std::abs(layout.factor.y)) * toPicture.y;
    if (const auto* image = dynamic_cast<const UiImage*>(g)) {
      DrawImage(*image, rect, unit);
    } else if (const auto* text = dynamic_cast<const UiText*>(g)) {
      DrawText(*text, rect, unit);
    }
  }
}

// The first source that applies wins: a render texture, then a sprite's texture or shape, then a
// fill, and last a button face or panel.
void SceneRenderer::DrawImage(const UiImage& image, Rect rect, float unit) {
  const glm::vec4 colour = image.DrawColour();
  if (!(colour.a > 0.002f)) return;  // invisible tap areas
  ++stats_.uiElements;
  const float radius = std::max(image.cornerRadius, 0.f) * unit;
  const bool filled = image.fillMethod != eng::FillMethod::None;

  if (!image.renderTexture.empty()) {
    const RenderTarget* target = Target(image.renderTexture);
    // A dark tinted rectangle stands in while no camera has made the picture.
    if (!target) {
      gl_.DrawRect(rect, Mul(colour, {0.08f, 0.08f, 0.12f, 1.f}), radius);
      return;
    }
    // Cover the rectangle, keeping the picture's aspect.
    const float ta = static_cast<float>(target->Width()) / static_cast<float>(target->Height());
    const float ra = rect.w / rect.h;
    glm::vec4 uv{0.f, 0.f, 1.f, 1.f};
    // Trims the longer direction equally on both sides: a 2:1 picture in a square gives k = 0.5
    // and shows u from 0.25 to 0.75.
    if (ta > ra) {
      const float k = ra / ta;
      uv.x = (1.f - k) * 0.5f;
      uv.z = 1.f - uv.x;
    } else if (ta < ra) {
      const float k = ta / ra;
      uv.y = (1.f - k) * 0.5f;
      uv.w = 1.f - uv.y;
    }
    gl_.DrawImage(*target, rect, colour, uv, radius);
    return;
  }

  const Texture* texture = nullptr;
  if (!image.sprite.empty()) {
    auto it = sprites_.find(image.sprite);
    if (it != sprites_.end() && it->second.Valid()) {
      texture = &it->second;
    } else {
      // Shapes return here, so the fill settings act only on textured or plain images.
      DrawSpriteShape(image.sprite, rect, colour, radius, unit);
      return;
    }
  }
  if (filled && !texture && radius > 0.f && image.fillMethod != eng::FillMethod::Radial360) {
    // A rounded bar keeps its rounded end: the filled part is a shorter rounded bar, and only below its
    // own rounding (a pill's width) is it cut by the mask.
    const bool horizontal = image.fillMethod == eng::FillMethod::Horizontal;
    const auto origin = ToGl(image.fillOrigin, image.fillMethod);
    const float length = horizontal ? rect.w : rect.h;
    const float across = horizontal ? rect.h : rect.w;
    const float r = std::min(radius, across * 0.5f);
    const float shown = length * image.FillAmount();
    if (!(shown > 0.f)) return;
    // A bar 200 long and 20 thick with radius 10 is drawn 100 long at half fill. At 5%, 10 pixels
    // are shown, less than the 20 its two round ends need, so a 20-pixel pill is drawn and masked
    // to half.
    const float drawn = std::max(shown, std::min(2.f * r, length));
    Rect bar = rect;
    if (horizontal) {
      bar.w = drawn;
      if (origin == sdl::FillOrigin::Right) bar.x = rect.x + rect.w - drawn;
    } else {
      bar.h = drawn;
      // y grows downwards, so a bar that fills from the bottom has to have its top moved down.
      if (origin == sdl::FillOrigin::Bottom) bar.y = rect.y + rect.h - drawn;
    }
    const glm::vec4 top = Scaled(colour, 1.15f);
    const glm::vec4 bottom = Scaled(colour, 0.85f);
    if (shown >= drawn) {
      gl_.DrawGradientRect(bar, top, bottom, r);
    } else {
      gl_.DrawFilled(bar, colour, r, ToGl(image.fillMethod), shown / drawn, origin, true);
    }
    // The highlight is inset by half the rounding at each end and drawn only on uncut horizontal
    // bars, as the mask would not trim it.
    const Rect gloss{bar.x + r * 0.5f, bar.y + bar.h * 0.12f, std::max(bar.w - r, 0.f), bar.h * 0.3f};
    if (shown >= drawn && horizontal) gl_.DrawRect(gloss, {1.f, 1.f, 1.f, 0.18f * colour.a}, gloss.h * 0.5f);
    return;
  }
  if (filled) {
    const auto origin = ToGl(image.fillOrigin, image.fillMethod);
    gl_.DrawFilled(rect, colour, radius, ToGl(image.fillMethod), image.FillAmount(), origin,
                   image.fillClockwise, texture);
    return;
  }
  if (texture) {
    gl_.DrawImage(*texture, rect, colour, glm::vec4(0.f, 0.f, 1.f, 1.f), radius);
    return;
  }
  const UiButton* button = image.Object().Get<UiButton>();
  if (button && button->Enabled()) {
    DrawButtonFace(rect, colour, radius, button->IsPressed());
  } else {
    DrawPanel(rect, colour, radius, unit);
  }
}

void SceneRenderer::DrawPanel(Rect rect, glm::vec4 colour, float radius, float unit) {
  const float coverage = (rect.w * rect.h) / std::max(viewport_.w * viewport_.h, 1.f);
  if (radius <= 0.f) {
    if (colour.a >= 0.99f && coverage > 0.5f) {
      // Backgrounds: a gentle vertical shade instead of a flat fill.
      gl_.DrawGradientRect(rect, Scaled(colour, 1.12f), Scaled(colour, 0.82f));
    } else {
      gl_.DrawRect(rect, colour);
    }
    return;
  }
  const float small = std::min(rect.w, rect.h);
  // Under a very transparent panel the shadow would show through, so it is left out.
  if (colour.a > 0.3f) {
    // The blur follows the smaller side: 100 pixels give a blur of 12 with the shadow 6 lower, and
    // the limits keep tiny and huge panels reasonable.
    const float blur = std::clamp(small * 0.12f, 3.f, 22.f);
    gl_.DrawRectShadow({rect.x, rect.y + blur * 0.5f, rect.w, rect.h}, radius, blur,
                       {0.f, 0.f, 0.f, 0.3f * colour.a});
  }
  const float border = std::clamp(unit * 3.f, 1.f, 4.f);
  gl_.DrawGradientRect(rect, Scaled(colour, 1.1f), Scaled(colour, 0.9f), radius,
                       WithAlpha(Scaled(colour, 0.65f), colour.a), border);
}

void SceneRenderer::DrawButtonFace(Rect rect, glm::vec4 colour, float radius, bool pressed) {
  // A button 100 high gets a lip of 8 and a face of 92. Released, 8 pixels of lip show below the
  // face; pressed, the face drops by 4.8 and leaves 3.2. The outer rectangle stays the same, so
  // the layout does not move.
  const float lip = std::max(2.f, std::round(rect.h * 0.08f));
  const float drop = pressed ? lip * 0.6f : 0.f;
  const float blur = std::clamp(rect.h * 0.12f, 3.f, 20.f);
  gl_.DrawRectShadow({rect.x, rect.y + lip + blur * 0.3f, rect.w, rect.h - lip}, radius, blur,
                     {0.f, 0.f, 0.f, 0.35f * colour.a});
  // The lip: the button's darker side under its face.
  gl_.DrawRect({rect.x, rect.y + lip, rect.w, rect.h - lip}, Scaled(colour, 0.6f), radius);
  const Rect face{rect.x, rect.y + drop, rect.w, rect.h - lip};
  const float border = std::clamp(rect.h * 0.03f, 1.5f, 4.f);
  gl_.DrawGradientRect(face, Towards(colour, glm::vec3(1.f), 0.22f), colour, radius,
                       WithAlpha(Towards(colour, glm::vec3(1.f), 0.4f), 0.6f * colour.a), border);
  // A soft gloss across the top of the face.
  const Rect gloss{face.x + face.w * 0.05f, face.y + face.h * 0.07f, face.w * 0.9f, face.h * 0.36f};
  // Half the gloss's height is the largest rounding that fits it, so large button radii are cut
  // down to that.
  gl_.DrawGradientRect(gloss, {1.f, 1.f, 1.f, 0.22f * colour.a}, {1.f, 1.f, 1.f, 0.03f * colour.a},
                       std::min(radius, gloss.h * 0.5f));
}

void SceneRenderer::DrawSpriteShape(const std::string& key, Rect rect, glm::vec4 colour, float radius,
                                    float unit) {
  const SpriteShape* shape = shapes_ ? shapes_->Find(key) : nullptr;
  if (!shape) {
    LogOnce("sprite:" + key, "SceneRenderer: no texture or shape for sprite '" + key + "'; drawing a panel");
    DrawPanel(rect, colour, radius, unit);
    return;
  }
  const glm::vec2 c{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
  // Parts are measured from the centre in units of half the smaller side: in a 200x100 rectangle
  // one unit is 50 pixels, and (0, -1) lies on the top edge. The shape keeps its proportions in
  // any rectangle.
  const float r = std::min(rect.w, rect.h) * 0.5f;
  auto tint = [&](glm::vec4 v) { return Mul(v, colour); };
  for (const SpritePart& part : shape->parts) {
    const glm::vec2 at = c + part.at * r;
    switch (part.kind) {
      case SpritePart::Kind::Backing:
        // A backing fills the whole rectangle and takes the image's own corner radius; its
        // position and size are not used.
        gl_.DrawGradientRect(rect, tint(part.colour), tint(part.colour2), radius, tint(part.borderColour),
                             part.border * r);
        break;
      case SpritePart::Kind::Circle:
        gl_.DrawCircle(at, part.size.x * r, tint(part.colour), tint(part.borderColour), part.border * r);
        break;
      case SpritePart::Kind::Rect:
        gl_.DrawRect({at.x, at.y, part.size.x * r, part.size.y * r}, tint(part.colour), part.corner * r);
        break;
      case SpritePart::Kind::Text: {
        const float size = part.size.x * r;
        const glm::vec2 box = gl_.MeasureText(part.text, size);
        gl_.DrawText(part.text, at.x, at.y - box.y * 0.5f, size, tint(part.colour), TextAlign::Centre,
                     {0.f, 0.f, 0.f, 0.f}, 0.f, colour.a);
        break;
      }
    }
  }
}

void SceneRenderer::DrawLabel(const std::string& text, float x, float y, float size, glm::vec4 colour,
                              TextAlign align, glm::vec4 outline, float outlinePx) {
  const float opacity = std::clamp(colour.a, 0.f, 1.f);
  // Only texts of 24 pixels or more get a drop shadow; on smaller ones an offset of at least 2
  // pixels would blur the letters.
  if (size >= 24.f) {
    gl_.DrawText(text, x, y + std::max(2.f, size * 0.07f), size, {0.f, 0.f, 0.f, 1.f}, align,
                 {0.f, 0.f, 0.f, 1.f}, outlinePx, opacity * 0.3f);
  }
  gl_.DrawText(text, x, y, size, WithAlpha(colour, 1.f), align, outline, outlinePx, opacity);
}

void SceneRenderer::DrawText(const UiText& text, Rect rect, float unit) {
  if (text.text.empty() || !(text.colour.a > 0.f)) return;
  float size = text.fontSize * unit;
  if (!(size >= 1.f)) return;
  ++stats_.uiElements;
  glm::vec2 box = gl_.MeasureText(text.text, size);
  // Best fit: a text wider than its rectangle shrinks (to half its size at most) rather than overflow.
  if (rect.w > 1.f && box.x > rect.w) {
    // 300 pixels of text in a 200-pixel rectangle shrink to two thirds; 500 stop at half and still
    // stick out by 50. The text is measured again because the vertical placement needs its new
    // height.
    size *= std::max(rect.w / box.x, 0.5f);
    box = gl_.MeasureText(text.text, size);
  }
  const int h = HorizontalOf(text.alignment);
  const int v = VerticalOf(text.alignment);
  const TextAlign align = h < 0 ? TextAlign::Left : h > 0 ? TextAlign::Right : TextAlign::Centre;
  // The anchor handed to DrawText is the left edge, the centre or the right edge of the rectangle,
  // and must go with `align`.
  const float x = h < 0 ? rect.x : h > 0 ? rect.x + rect.w : rect.x + rect.w * 0.5f;
  const float y = v > 0 ? rect.y : v < 0 ? rect.y + rect.h - box.y : rect.y + (rect.h - box.y) * 0.5f;
  const float outline = text.outlineWidth > 0.f ? text.outlineWidth * unit : 0.f;
  DrawLabel(text.text, x, y, size, text.colour, align, text.outlineColour, outline);
}

}  // namespace eng::sdl
