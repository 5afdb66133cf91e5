#pragma once
// An SDL window with an OpenGL ES 3.0 context, plus frame read-back for screenshots and tests.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

struct SDL_Window;

namespace eng::sdl {

// How the window is made. The defaults are the game's portrait phone shape.
struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Brawlyard";
  bool resizable = true;
  bool vsync = true;
  int msaaSamples = 4;  // 0 turns multisampling off; falls back to 0 when the driver has none
  bool hidden = false;  // made hidden (Show() brings it up)
  // A depth and stencil buffer on the screen. Without one, a 1080 x 1920 screen is 8 MB smaller, and
  // 3D drawing must go to a render target of its own (SceneRenderer::screenDepth).
  bool depth = true;
};

// Owns the SDL video subsystem reference, the window and its GL ES 3.0 context (made current).
// Works with SDL_VIDEODRIVER=offscreen (EGL). Destroy every GL object before the window.
class Window {
 public:
  // Throws std::runtime_error carrying SDL_GetError() when the window or context cannot be made.
  explicit Window(const WindowConfig& config = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the default framebuffer in pixels (may differ from the window size on high-DPI screens).
  glm::ivec2 DrawableSize() const;
  // In the browser the canvas holds `ratio` pixels per CSS pixel (the page's own ratio is not used:
  // a phone's 3 would cost 9 times the pixels of 1); FitCanvas makes it so after a resize. Elsewhere
  // the window's drawable is what the system gives and both do nothing.
  void SetPixelRatio(float ratio);
  float PixelRatio() const { return pixelRatio_; }
  void FitCanvas();
  // Presents the frame.
  void Swap();
  // The default framebuffer as RGBA bytes (alpha 255, as the screen shows it), rows top-down,
  // width*height*4. Call before Swap().
  std::vector<std::uint8_t> ReadPixelsRgba() const;
  // Writes the default framebuffer as a PNG; false (and nothing written) on failure. Call before Swap().
  bool SavePng(const std::string& path) const;
  void Show();
  // The GL renderer's name (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)". In the browser the
  // unmasked one where the browser tells it (GL_RENDERER there only says "WebKit WebGL").
  std::string RendererName() const;
  // Multisample count actually obtained (0 when none).
  int Samples() const { return samples_; }
  // Depth bits of the screen actually obtained (0 when none).
  int DepthBits() const { return depthBits_; }
  // The SDL window, for event routing (window id, size changes).
  SDL_Window* Handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int samples_ = 0;
  int depthBits_ = 0;
  float pixelRatio_ = 1.f;
};

// Writes top-down RGBA bytes as a PNG; false on failure or when the buffer is too small.
bool SavePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace eng::sdl
