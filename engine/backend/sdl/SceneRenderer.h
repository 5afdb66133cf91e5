#pragma once
// Draws a world with the GL ES 3 renderer, once per frame after the world's step.
//
// Cameras: every enabled camera on an active object, in draw order. A camera with a target texture
// draws into a render target of that size, kept under the texture's name, which a UiImage with that
// renderTexture shows; the others draw into the game's viewport on the screen. Per camera: its clear
// (a colour clear is a sky gradient made from the clear colour), the opaque meshes, blob shadows under
// castShadow renderers (on the first collider below them, else on the plane y = 0), the blended meshes
// far to near, the particles, the world texts, then the canvases rendered by that camera.
//
// Meshes: MeshRenderer keys name built-in primitives ("box", "roundedBox", "sphere", "capsule",
// "cylinder", "cone", "torus", unit sized) or meshes registered with RegisterMesh. Rounded boxes,
// capsules and tori are built at the renderer's size, so their rounding stays round when sized; round
// primitives get fewer segments when they are small on the picture. An unknown key draws a box and logs
// one line.
//
// UI: every visible canvas by sort order, its elements in hierarchy order, laid out by the UI for the
// world's screen (which the app keeps equal to the viewport). Images draw as panels (buttons with a
// lip, a drop shadow and a gradient; rounded panels with a soft shadow), fills, render textures, sprite
// textures set with SetSprite, or, for a sprite key without a texture, the shape the game registered
// for it in the world's Sprites (a plain panel, and one log line, when there is none).
// Texts draw with their outline and a soft drop shadow, shrunk to fit their rectangle's width.
// An opaque square panel of a screen overlay over the whole viewport hides what the screen shows before
// it: those cameras and UI elements are left out (cameras drawing into pictures are still drawn).
#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdl/GlRenderer.h"

namespace eng {
class Camera;
class Canvas;
class MeshRenderer;
class Sprites;
class ParticleEmitter;
class UiImage;
class UiText;
class World;
class WorldText;
}  // namespace eng

namespace eng::sdl {

// What the last Draw drew.
struct SceneStats {
  int cameras = 0;
  int meshes = 0;
  int shadows = 0;
  int particles = 0;
  int worldTexts = 0;
  int uiElements = 0;
};

class SceneRenderer {
 public:
  using MeshBuild = std::function<MeshData()>;

  // `gl` must outlive the scene renderer. Log lines go to `log` (SDL_Log when empty).
  explicit SceneRenderer(GlRenderer& gl, LogFn log = {});
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the world into the screen: `viewport` is the game's rectangle inside the drawable (pixels,
  // top-left origin; the world's screen should have its size); the rest is the letterbox colour.
  void Draw(World& world, glm::ivec2 drawableSize, Rect viewport);
  void Draw(World& world, glm::ivec2 drawableSize);

  // A mesh for a key of the game's own; built on first use, unit sized like the built-in ones.
  void RegisterMesh(const std::string& key, MeshBuild build);
  // A texture for a sprite key (replacing the drawn shape).
  void SetSprite(const std::string& key, Texture texture);
  // The render target kept for a camera's target texture name, or null.
  const RenderTarget* Target(const std::string& name) const;
  const SceneStats& Stats() const { return stats_; }

  // The largest centred rectangle of the drawable whose width / height lies in [minAspect, maxAspect]:
  // the whole drawable for a phone-shaped window, bars left and right (or above and below) otherwise.
  static Rect FitViewport(glm::ivec2 drawableSize, float minAspect = 9.f / 21.f,
                          float maxAspect = 9.f / 16.f);

  glm::vec4 letterboxColour{0.04f, 0.04f, 0.07f, 1.f};
  glm::vec4 emptyColour{0.1f, 0.11f, 0.16f, 1.f};  // the viewport when no camera draws to the screen
  int targetSamples = 4;                           // multisampling of camera render targets
  float pictureScale = 1.f;  // camera render targets against their texture's size, (0, 1]
  // Below 1, the cameras that draw to the screen draw into a picture this much smaller (with
  // sceneSamples multisampling), shown stretched over the viewport; the UI stays at full resolution.
  float sceneScale = 1.f;
  int sceneSamples = 0;
  // False when the screen has no depth buffer: the cameras that draw to it then always draw into that
  // picture, at full scale too.
  bool screenDepth = true;
  // Round primitives get their segments by the size they are seen at; below 1 (0.1 at least) they
  // must be seen this much larger for each step up, so small parts take fewer triangles.
  float meshDetail = 1.f;

 private:
  struct Frame;
  struct TargetEntry {
    RenderTarget target;
    glm::ivec2 size{0};
    bool warned = false;
  };
  struct DrawItem {
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.f};
    glm::vec4 colour{1.f};
    float depth = 0.f;
  };

  void BindScreen();
  // With drawCanvases false the camera's canvases are left for the caller (drawn at full resolution).
  void DrawCamera(Camera& camera, Frame& frame, glm::ivec2 picture, bool drawCanvases = true);
  void DrawCameraCanvases(const Camera& camera, Frame& frame, glm::ivec2 picture);
  struct Lod {
    glm::mat4 view{1.f};
    float focal = 1.f;  // pixels per world unit at a distance of one unit
    bool tiny = false;  // the coarsest tier, for parts seen small, is allowed
  };
  static int DetailTier(const glm::mat4& base, glm::vec3 size, const Lod& lod);
  bool Resolve(const MeshRenderer& renderer, const Lod& lod, DrawItem& item);
  const Mesh& SizedMesh(const std::string& key, const std::function<MeshData()>& build);
  void DrawShadows(World& world, const Camera& camera, const std::vector<MeshRenderer*>& renderers);
  void DrawParticles(const Camera& camera, const std::vector<ParticleEmitter*>& emitters);
  void DrawWorldTexts(const Camera& camera, const std::vector<WorldText*>& texts, glm::ivec2 picture);
  // Elements from index `from` on.
  void DrawCanvas(const Canvas& canvas, glm::vec2 toPicture, size_t from = 0);
  // Where the screen is last covered whole by an opaque panel: a screen-overlay canvas's index in the
  // draw order and the panel's among its elements.
  struct Cover {
    size_t canvas = SIZE_MAX;
    size_t element = 0;
    explicit operator bool() const { return canvas != SIZE_MAX; }
  };
  Cover FindCover(const std::vector<Canvas*>& canvases, glm::vec2 toPicture) const;
  void DrawImage(const UiImage& image, Rect rect, float unit);
  void DrawText(const UiText& text, Rect rect, float unit);
  void DrawPanel(Rect rect, glm::vec4 colour, float radius, float unit);
  void DrawButtonFace(Rect rect, glm::vec4 colour, float radius, bool pressed);
  void DrawSpriteShape(const std::string& key, Rect rect, glm::vec4 colour, float radius, float unit);
  void DrawLabel(const std::string& text, float x, float y, float size, glm::vec4 colour, TextAlign align,
                 glm::vec4 outline, float outlinePx);
  void LogOnce(const std::string& key, const std::string& line);

  GlRenderer& gl_;
  LogFn log_;
  std::unordered_map<std::string, MeshBuild> custom_;
  std::unordered_map<std::string, Texture> sprites_;
  Sprites* shapes_ = nullptr;  // the drawn world's sprite shapes, during Draw
  std::unordered_map<std::string, TargetEntry> targets_;
  TargetEntry sceneTarget_;  // the scaled-down 3D scene, when sceneScale < 1
  std::set<std::string> logged_;
  size_t sizedMeshes_ = 0;
  Rect viewport_;
  glm::ivec2 drawable_{1, 1};
  bool scissor_ = false;
  SceneStats stats_;
  std::vector<DrawItem> transparent_;
  std::vector<Particle> particleScratch_;
};

}  // namespace eng::sdl
