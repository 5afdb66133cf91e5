/*
 * Opens an SDL window with an OpenGL ES 3.0 context, reports its pixel size and renderer, and
 * saves its picture as PNG. The constructor either leaves the window, its context and the video
 * subsystem up or throws after releasing them; the destructor takes them down in reverse. In the
 * browser SetPixelRatio and FitCanvas derive the canvas's pixel size from its CSS size, and
 * DrawableSize reads it back; elsewhere SDL supplies it. Screenshots pass from ReadPixelsRgba
 * through SavePng to SavePngRgba.
 */
#include "sdl/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace eng::sdl {
namespace {

// Has to run before SDL_CreateWindow, which uses these values to choose the window's pixel format.
// The reset clears what an earlier attempt set.
void SetContextAttributes(int samples, bool depth) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

#ifdef __EMSCRIPTEN__
// The renderer behind the browser's WebGL (e.g. "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...")),
// or an empty text where the browser keeps it to itself.
// clang-format off (the body is JavaScript)
EM_JS(void, UnmaskedRendererName, (char* out, int size), {
  var name = "";
  try {
    // Takes the context GL calls already use, if there is one, and otherwise asks the canvas for
    // its WebGL 2 context.
    var gl = (typeof GLctx != "undefined" && GLctx) || (Module.canvas && Module.canvas.getContext("webgl2"));
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    if (info) name = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "");
  } catch (e) {
    name = "";  // the masked name is used then
  }
  stringToUTF8(name, out, size);
});
// clang-format on
#endif

}  // namespace

Window::Window(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("SDL video init failed: ") + SDL_GetError());
  }
  Uint32 flags = SDL_WINDOW_OPENGL;
#ifndef __EMSCRIPTEN__
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;  // in the browser the canvas's pixel ratio is ours (FitCanvas)
#endif
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;

  // Try with multisampling first; a driver without it gets a plain context instead.
  std::string error;
  // With msaaSamples 4 this tries 4, then 0. With 0 the break at the end prevents a second
  // identical attempt, and a negative count goes straight to 0.
  for (int samples : {config.msaaSamples, 0}) {
    if (samples < 0) continue;
    SetContextAttributes(samples, config.depth);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config.width, config.height, flags);
    if (window_ != nullptr) {
      context_ = SDL_GL_CreateContext(window_);
      if (context_ != nullptr) {
        samples_ = samples;
        break;
      }
    }
    // Read before SDL_DestroyWindow, which may replace the error text. The window is dropped as
    // well, because the next attempt needs one made with other attributes.
    error = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (samples == 0) break;
  }
  if (context_ == nullptr) {
    // A constructor that throws gets no destructor call, so the subsystem is released here; the
    // loop has already destroyed its windows.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot create a GL ES 3.0 window: " + error);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Best effort: some drivers (offscreen) cannot sync to a display.
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  int obtained = 0;
  // The driver may grant another sample count than requested, so its answer replaces the request;
  // if the query fails, the request stands.
  if (samples_ > 0 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &obtained) == 0) samples_ = obtained;
  if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &obtained) == 0) depthBits_ = obtained;
}

Window::~Window() {
  // The context goes before the window it was made for, and both before the subsystem that owns
  // them.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Show() {
  SDL_ShowWindow(window_);
}

std::string Window::RendererName() const {
#ifdef __EMSCRIPTEN__
  char unmasked[256] = {};
  UnmaskedRendererName(unmasked, sizeof unmasked);
  if (unmasked[0] != '\0') return unmasked;
#endif
  // Also the fallback when the browser reveals no name. glGetString needs a current context and
  // may return null, which becomes an empty text.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0;
  int h = 0;
#ifdef __EMSCRIPTEN__
  // This is the canvas's pixel size as set by FitCanvas, not its CSS size.
  emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
  SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
  return {w, h};
}

void Window::SetPixelRatio(float ratio) {
#ifdef __EMSCRIPTEN__
  // NaN, infinity, zero and negative ratios count as 1. The finite test is needed because clamp
  // does not catch NaN.
  pixelRatio_ = std::isfinite(ratio) && ratio > 0.f ? std::clamp(ratio, 0.25f, 8.f) : 1.f;
  FitCanvas();
#else
  (void)ratio;
#endif
}

void Window::FitCanvas() {
#ifdef __EMSCRIPTEN__
  double cssW = 0;
  double cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  // A CSS size of 800 x 600 at ratio 1.5 gives 1200 x 900 pixels. The minimum of 1 keeps a
  // collapsed canvas from getting size 0.
  const int w = std::max(static_cast<int>(std::lround(cssW * pixelRatio_)), 1);
  const int h = std::max(static_cast<int>(std::lround(cssH * pixelRatio_)), 1);
  int nowW = 0;
  int nowH = 0;
  emscripten_get_canvas_element_size("#canvas", &nowW, &nowH);
  // Setting a canvas's size clears it even if the value is the same, so this happens only on a
  // change.
  if (nowW != w || nowH != h) emscripten_set_canvas_element_size("#canvas", w, h);
#endif
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

// Call after drawing and before Swap, since the back buffer's content is undefined once swapped.
// Framebuffer 0 is the window itself; the previous read binding is restored afterwards.
std::vector<std::uint8_t> Window::ReadPixelsRgba() const {
  const glm::ivec2 size = DrawableSize();
  std::vector<std::uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  if (pixels.empty()) return pixels;
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  // GL rows run bottom-up; images run top-down.
  const size_t row = static_cast<size_t>(size.x) * 4;
  std::vector<std::uint8_t> swap(row);
  // Swaps rows from the outside in. With an odd height the middle row stays: of 5 rows, 0 trades
  // with 4 and 1 with 3.
  for (int y = 0; y < size.y / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<size_t>(size.y - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // The screen is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

bool Window::SavePng(const std::string& path) const {
  const glm::ivec2 size = DrawableSize();
  return SavePngRgba(path, size.x, size.y, ReadPixelsRgba());
}

bool SavePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  // stbi_write_png gets only a pointer and would read past a short buffer, so the size is checked
  // first, in size_t to avoid int overflow. Surplus bytes are ignored.
  if (rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng::sdl
