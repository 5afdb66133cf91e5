#pragma once
// How finely the game is drawn. A real GPU draws as designed: 4x multisampling, the 3D scene and the
// camera pictures at full size. A software rasteriser (every pixel costs CPU time) draws without
// multisampling, the 3D scene at a lower resolution scaled up under a full-resolution UI, and the
// camera pictures smaller. The preset is picked from the GL renderer's name unless one is asked for;
// each figure can be set on its own too (the settings "render.quality", "render.msaa",
// "render.sceneScale", "render.pictureScale", "render.fastShaders", "render.meshDetail"). A window or
// the page then follows its frame times (FrameBudget.h): the scene's scale, and in the browser the
// canvas's pixel ratio, move to keep frames within their budget ("render.adaptive",
// "render.pixelRatio").
#include <memory>
#include <string>
#include <string_view>

#include "sdl/Window.h"

namespace eng::sdl {

struct RenderQuality {
  int msaaSamples = 4;       // of the screen (0: none)
  float sceneScale = 1.f;    // the 3D scene's resolution against the screen's, (0, 1]
  float pictureScale = 1.f;  // camera pictures (render textures) against their set size, (0, 1]
  int pictureSamples = 4;    // multisampling of camera pictures
  bool fastShaders = false;  // cheaper shaders that look nearly the same (GlRenderer::SetFastShaders)
  // Round meshes' segments against the picture's (0, 1]: below 1 a part must look larger on the
  // picture to be given more (SceneRenderer::meshDetail).
  float meshDetail = 1.f;
  // At full scale the cameras draw straight onto the screen, which then needs a depth buffer; below it
  // they draw into a picture of their own.
  bool ScreenNeedsDepth() const { return sceneScale >= 0.999f; }
};

// What is asked for: a preset ("auto", "gpu", "software") and figures that override it (negative or
// zero: the preset's).
struct RenderQualityRequest {
  std::string preset = "auto";
  int msaaSamples = -1;
  float sceneScale = 0.f;
  float pictureScale = 0.f;
  int fastShaders = -1;  // 0 off, 1 on
  float meshDetail = 0.f;
  int adaptive = -1;       // 0: the resolution stays as set; otherwise it follows the frame times
  float pixelRatio = 0.f;  // browser: the canvas's pixels per CSS pixel at most (0: the page's, up to 2)
};

// Mesa's llvmpipe and softpipe, SwiftShader, and other renderers that name themselves software.
bool IsSoftwareRenderer(std::string_view glRenderer);
RenderQuality GpuQuality();
RenderQuality SoftwareQuality();
// The quality for a request on a renderer; an unknown preset counts as "auto".
RenderQuality ResolveQuality(const RenderQualityRequest& request, std::string_view glRenderer);

// Opens the window with the screen multisampling and depth buffer of the resolved quality. When the
// renderer has to be seen first ("auto" without the figures), the window is made hidden without
// multisampling or depth, and made again with them only where they are needed (a real GPU), so a
// software rasteriser never pays for them.
// Throws as Window does; `quality` gets what was resolved.
std::unique_ptr<Window> OpenWindow(WindowConfig config, const RenderQualityRequest& request,
                                   RenderQuality& quality);

}  // namespace eng::sdl
