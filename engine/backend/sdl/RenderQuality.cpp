/*
 * Resolves how finely to draw and opens a window whose screen buffers match. A preset, asked for
 * by name or picked from the GL renderer's name, gives the base figures, and usable figures in the
 * request replace them. OpenWindow may need the renderer's name for that, which only a live window
 * can report, so it can open a hidden window to learn it and then a second one with the right
 * buffers.
 */
#include "sdl/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng::sdl {

bool IsSoftwareRenderer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"llvmpipe", "softpipe", "swiftshader", "software"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

RenderQuality GpuQuality() {
  return {};
}

RenderQuality SoftwareQuality() {
  RenderQuality q;
  q.msaaSamples = 0;
  q.sceneScale = 0.5f;
  q.pictureScale = 0.5f;
  q.pictureSamples = 0;
  q.fastShaders = true;
  q.meshDetail = 0.4f;
  return q;
}

RenderQuality ResolveQuality(const RenderQualityRequest& request, std::string_view glRenderer) {
  RenderQuality q = request.preset == "gpu"          ? GpuQuality()
                    : request.preset == "software"   ? SoftwareQuality()
                    : IsSoftwareRenderer(glRenderer) ? SoftwareQuality()
                                                     : GpuQuality();
  if (request.msaaSamples >= 0) {
    q.msaaSamples = std::min(request.msaaSamples, 16);
    // A requested count also sets the pictures' samples; 0 turns multisampling off for both, a
    // negative one keeps the preset's.
    q.pictureSamples = q.msaaSamples;
  }
  if (request.fastShaders >= 0) q.fastShaders = request.fastShaders > 0;
  // Zero, negative and non-finite scales mean the preset's; 2 becomes 1, and 0.02 is raised to 0.1
  // below.
  auto scale = [](float s, float preset) { return std::isfinite(s) && s > 0.f ? std::min(s, 1.f) : preset; };
  q.sceneScale = std::max(scale(request.sceneScale, q.sceneScale), 0.1f);
  q.pictureScale = std::max(scale(request.pictureScale, q.pictureScale), 0.1f);
  q.meshDetail = std::max(scale(request.meshDetail, q.meshDetail), 0.1f);
  return q;
}

std::unique_ptr<Window> OpenWindow(WindowConfig config, const RenderQualityRequest& request,
                                   RenderQuality& quality) {
  const bool presetKnown = request.preset == "gpu" || request.preset == "software";
  const bool samplesKnown = presetKnown || request.msaaSamples >= 0;
  const bool depthKnown = presetKnown || (std::isfinite(request.sceneScale) && request.sceneScale > 0.f);
  const RenderQuality known = ResolveQuality(request, "");
  config.msaaSamples = samplesKnown ? known.msaaSamples : 0;
  config.depth = depthKnown && known.ScreenNeedsDepth();
  const bool probe = !samplesKnown || !depthKnown;
  const bool shown = !config.hidden;
  if (probe) config.hidden = true;
  auto window = std::make_unique<Window>(config);
  quality = ResolveQuality(request, window->RendererName());
  // With no figures set, a GPU resolves to 4 samples and depth, so the probe is replaced;
  // SoftwareQuality already matches it.
  if (probe && (quality.msaaSamples != config.msaaSamples || quality.ScreenNeedsDepth() != config.depth)) {
    window.reset();
    config.msaaSamples = quality.msaaSamples;
    config.depth = quality.ScreenNeedsDepth();
    window = std::make_unique<Window>(config);
  }
  if (shown && probe) window->Show();
  return window;
}

}  // namespace eng::sdl
