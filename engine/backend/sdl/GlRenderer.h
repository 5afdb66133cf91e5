#pragma once
// The OpenGL ES 3.0 renderer: sky, lit meshes, blob shadows, particles, render targets and a pixel-space UI
// (rounded panels, gradients, images, fill masks, outlined text). One renderer per GL context; every call
// needs that context current. Colours are straight-alpha RGBA in 0..1.

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sdl/Font.h"
#include "sdl/Mesh.h"

namespace eng::sdl {

// A UI rectangle in pixels: origin top-left, y down.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;
};

// How DrawFilled masks its shape; `amount` 0..1 is the revealed part.
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts: Left/Right for Horizontal, Bottom/Top for Vertical, any of the four for Radial360.
enum class FillOrigin { Left, Right, Bottom, Top };
enum class ParticleBlend { Alpha, Additive };

// One camera-facing soft round sprite; `size` is its diameter in world units.
struct Particle {
  glm::vec3 pos{0.f};
  float size = 0.1f;
  glm::vec4 colour{1.f};
};

// The light rig of lit meshes. Directions point from the surface towards the light.
struct Lighting {
  glm::vec3 keyDirection{0.5f, 0.85f, 0.45f};
  glm::vec3 keyColour{0.68f, 0.62f, 0.54f};    // warm sun
  glm::vec3 skyAmbient{0.44f, 0.48f, 0.6f};    // cool light from above
  glm::vec3 groundAmbient{0.3f, 0.26f, 0.3f};  // bounce light from below
  glm::vec3 rimColour{0.5f, 0.6f, 0.85f};
  float rimPower = 3.0f;
  float wrap = 0.3f;  // softens the terminator: 0 is plain Lambert
  float specular = 0.18f;
  float shininess = 24.0f;
  glm::vec3 shadowColour{0.16f, 0.14f, 0.34f};  // blob shadows
};

// A GL texture holding premultiplied-alpha RGBA (or a two-channel text mask), linear filtered, clamped at
// the edges. Move-only.
class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Uploads top-down RGBA bytes (width*height*4); straight alpha is premultiplied first.
  static Texture FromRgba(int width, int height, const std::uint8_t* rgba, bool premultiplied = false);
  // Uploads top-down two-channel bytes (width*height*2) as an RG texture: a text mask (Font::TextMask).
  static Texture FromRg(int width, int height, const std::uint8_t* rg);
  // Loads a PNG/JPEG/... file; an invalid texture and one log line when it cannot be read.
  static Texture LoadFile(const std::string& path, const LogFn& log = {});

  bool Valid() const { return id_ != 0; }
  unsigned Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  friend class RenderTarget;
  // A linear-filtered, edge-clamped texture of the given GL formats.
  static Texture Upload(int width, int height, unsigned internalFormat, unsigned format, const void* pixels);
  unsigned id_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// An offscreen colour + depth buffer (multisampled when `samples` > 0, resolved into its texture when the
// renderer leaves it). A second camera draws into one and the UI shows it with DrawImage. Move-only.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(RenderTarget&& other) noexcept;
  RenderTarget& operator=(RenderTarget&& other) noexcept;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // An invalid target when the size is not positive or the driver refuses the buffers.
  static RenderTarget Create(int width, int height, int samples = 4);

  bool Valid() const { return drawFbo_ != 0; }
  int Width() const { return colour_.Width(); }
  int Height() const { return colour_.Height(); }
  // The resolved colour; GL rows (bottom-up): DrawImage(RenderTarget) flips it for you.
  const Texture& ColourTexture() const { return colour_; }

 private:
  friend class GlRenderer;
  void Release();
  Texture colour_;
  unsigned drawFbo_ = 0;     // where drawing goes
  unsigned resolveFbo_ = 0;  // the texture's framebuffer when drawFbo_ is multisampled, else 0
  unsigned colourRb_ = 0;
  unsigned depthRb_ = 0;
};

// Draw calls of the last frame (since BeginFrame).
struct RendererStats {
  int uiQuads = 0;  // UI rectangles, images and texts asked for
  int uiDraws = 0;  // draw calls they took
};

struct RendererOptions {
  std::string fontPath = Font::kDefaultPath;
  std::size_t textCacheCapacity = 512;  // text textures kept, least recently used dropped first
  LogFn log;                            // one line per problem; SDL_Log when empty
};

class GlRenderer {
 public:
  // Compiles the shaders (throws std::runtime_error with the driver's log if one fails) and opens the font.
  explicit GlRenderer(RendererOptions options = {});
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Starts a frame on the screen: viewport (and UI pixel space) width x height, clears colour, depth,
  // stencil.
  // With clear false the caller covers the whole screen itself (no full-buffer clear here).
  void BeginFrame(int width, int height, glm::vec4 clearColour = glm::vec4(0.f, 0.f, 0.f, 1.f),
                  bool clear = true);
  // Clears the bound target (screen or render target).
  void Clear(glm::vec4 colour);
  // Full-screen vertical gradient behind everything (no depth written).
  void DrawSky(glm::vec4 topColour, glm::vec4 bottomColour);

  // Camera for the 3D calls that follow.
  void SetCamera(const glm::mat4& view, const glm::mat4& projection);
  // A perspective projection with a vertical field of view in degrees.
  static glm::mat4 Perspective(float fovDegrees, float aspect, float nearPlane = 0.1f,
                               float farPlane = 200.f);
  void SetLighting(const Lighting& lighting) { lighting_ = lighting; }
  const Lighting& GetLighting() const { return lighting_; }

  // A lit mesh; tint multiplies the vertex colours, tint.a < 1 blends it (no depth written). A view or model
  // that mirrors (negative determinant) keeps the outward faces in front.
  void DrawMesh(const Mesh& mesh, const glm::mat4& model, glm::vec4 tint = glm::vec4(1.f));
  // A soft round blob shadow lying on the horizontal plane through groundPos. Draw after the ground.
  void DrawShadow(glm::vec3 groundPos, float radius, float alpha);
  // Soft round camera-facing sprites; alpha-blended ones are sorted far to near.
  void DrawParticles(std::span<const Particle> particles, ParticleBlend blend = ParticleBlend::Additive);

  // Draws into `target` (viewport and UI pixel space become its size). Ignored with a log line if invalid.
  // The target must outlive its binding.
  void BindTarget(const RenderTarget& target);
  // Back to the screen of the last BeginFrame, resolving the bound target's texture.
  void BindScreen();
  // Copies a target's resolved picture onto the screen's rectangle (GL pixels, bottom-left origin),
  // filtered: a plain copy, far cheaper than drawing it as a textured UI quad on a software rasteriser.
  void BlitToScreen(const RenderTarget& target, int x, int y, int width, int height);

  // UI, in pixels of the bound target, drawn in call order without depth. UI quads are queued and drawn
  // together (one draw per run of quads sharing a texture) at the next non-UI call or Flush(); a texture
  // drawn must live until then.
  // A panel with rounded corners (anti-aliased) and an optional inner border.
  void DrawRect(Rect rect, glm::vec4 colour, float cornerRadius = 0.f,
                glm::vec4 borderColour = glm::vec4(0.f), float borderWidth = 0.f);
  // A blurred rounded rectangle, for drop shadows under panels and buttons; blur in pixels.
  void DrawRectShadow(Rect rect, float cornerRadius, float blur, glm::vec4 colour);
  // A panel shading from topColour to bottomColour.
  void DrawGradientRect(Rect rect, glm::vec4 topColour, glm::vec4 bottomColour, float cornerRadius = 0.f,
                        glm::vec4 borderColour = glm::vec4(0.f), float borderWidth = 0.f);
  // An image (texture times colour); uv = (u0, v0, u1, v1), v down from the image's top row.
  void DrawImage(const Texture& texture, Rect rect, glm::vec4 colour = glm::vec4(1.f),
                 glm::vec4 uv = glm::vec4(0.f, 0.f, 1.f, 1.f), float cornerRadius = 0.f);
  // A render target's picture, upright; same parameters. Bind the screen or another target first.
  void DrawImage(const RenderTarget& target, Rect rect, glm::vec4 colour = glm::vec4(1.f),
                 glm::vec4 uv = glm::vec4(0.f, 0.f, 1.f, 1.f), float cornerRadius = 0.f);
  // A panel (or texture, when given) revealed up to fillAmount 0..1 from `origin`: bars, gauges, radial
  // timers.
  void DrawFilled(Rect rect, glm::vec4 colour, float cornerRadius, FillMethod method, float fillAmount,
                  FillOrigin origin, bool clockwise = true, const Texture* texture = nullptr);
  // A disc with an optional inner border.
  void DrawCircle(glm::vec2 centre, float radius, glm::vec4 colour, glm::vec4 borderColour = glm::vec4(0.f),
                  float borderWidth = 0.f);
  // Text with its layout box's top at y and x at its left edge, centre or right edge per align; the outline
  // is drawn behind and around that box. `opacity` fades the drawn text without making a new text image
  // (for fades and tweens). Returns the layout size in pixels.
  glm::vec2 DrawText(std::string_view utf8, float x, float y, float pixelSize, glm::vec4 colour,
                     TextAlign align = TextAlign::Left, glm::vec4 outlineColour = glm::vec4(0.f),
                     float outlinePx = 0.f, float opacity = 1.f);
  // Layout size of text in pixels, without outline.
  glm::vec2 MeasureText(std::string_view utf8, float pixelSize);

  // The fast set of shaders, for a software rasteriser (where every pixel's every instruction costs CPU
  // time): the sky's colours are worked out per vertex, and UI quads that need no fill mask go to
  // shaders without it (texts to one that only samples their image), at the price of a draw wherever
  // the kind of quad changes. Off, one UI shader draws everything in as few draws as the textures allow.
  // Asked for before the first frame, they start with the second (the first does not wait for them).
  void SetFastShaders(bool on);
  bool FastShaders() const { return fast_; }

  // Draws the queued UI quads; call before reading pixels, presenting, or touching GL state directly.
  void Flush();
  const RendererStats& Stats() const { return stats_; }

  MeshCache& Meshes() { return meshes_; }
  Font& TextFont() { return *font_; }
  std::size_t TextCacheSize() const { return textLru_.size(); }

 private:
  struct Programs;
  // A text's mask (its colours are given where it is drawn), by text, size, outline width and alignment.
  struct TextEntry {
    std::string key;
    Texture texture;     // its own, only for a mask too large for an atlas page
    int page = -1;       // the atlas page holding the image, or -1
    glm::ivec4 slot{0};  // the image's x, y, width, height in its page
    glm::ivec2 size{0};
    int outlinePx = 0;
  };
  // Text masks share a few two-channel atlas pages, packed in shelves, so texts batch with each other. A full
  // set of pages gives up its oldest page, and the texts on it are made again when next drawn.
  struct AtlasPage {
    Texture texture;
    int shelfY = 0;
    int shelfHeight = 0;
    int cursorX = 0;
  };
  struct UiDraw;
  // One queued UI quad, as the UI shader's per-instance attributes read it.
  struct UiInstance {
    glm::vec4 quad;
    glm::vec4 shape;
    glm::vec4 params;
    glm::vec4 top;
    glm::vec4 bottom;
    glm::vec4 border;
    glm::vec4 uv;
    glm::vec4 modes;
  };
  enum class State { Sky, Opaque, Transparent, Decal, ParticlesAlpha, ParticlesAdditive, Ui };
  // Which UI shader a quad needs (with the fast shaders; otherwise every quad is Full).
  enum class UiKind { Full, Panel, Text };

  void Use(State state);
  void DrawUi(const UiDraw& draw);
  void FlushUi();
  void ResolveBound();
  void Log(const std::string& line) const;
  bool PlaceInAtlas(TextEntry& entry, const TextMask& mask);
  const TextEntry& Text(std::string_view utf8, int size, TextAlign align, int outlinePx);

  RendererOptions options_;
  std::unique_ptr<Programs> programs_;
  std::unique_ptr<Font> font_;
  MeshCache meshes_;
  Lighting lighting_;
  glm::mat4 view_{1.f};
  glm::mat4 projection_{1.f};
  glm::vec3 cameraPos_{0.f};
  glm::ivec2 screenSize_{1, 1};
  glm::ivec2 targetSize_{1, 1};
  unsigned boundDraw_ = 0;     // framebuffer drawn to now (0 = screen)
  unsigned boundResolve_ = 0;  // its resolve framebuffer, if multisampled
  int maxTextureSize_ = 2048;
  std::vector<UiInstance> uiBatch_;
  unsigned uiBatchTexture_ = 0;  // the texture the queued quads sample (0 = none yet)
  UiKind uiBatchKind_ = UiKind::Full;
  bool fast_ = false;
  bool wantFast_ = false;
  int framesBegun_ = 0;
  RendererStats stats_;
  std::vector<AtlasPage> atlas_;
  std::size_t openPage_ = 0;      // the page new texts go into
  std::list<TextEntry> textLru_;  // most recently used first
  std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
  static constexpr std::size_t kMeasuredCapacity = 4096;  // emptied when full
  std::unordered_map<std::string, glm::vec2> measured_;   // MeasureText by text and pixel size
};

}  // namespace eng::sdl
