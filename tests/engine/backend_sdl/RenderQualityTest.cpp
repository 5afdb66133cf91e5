/*
 * Checks how a renderer's name and a request of preset and figures turn into drawing settings.
 * Names are first sorted into software renderers and GPUs; the table then runs whole requests
 * through ResolveQuality, where the name matters for the automatic preset.
 */
#include <gtest/gtest.h>

#include "sdl/RenderQuality.h"

namespace {

using eng::sdl::RenderQualityRequest;
using eng::sdl::ResolveQuality;

TEST(RenderQuality, SoftwareRenderersAreToldApartFromGpus) {
  // The telling word may stand anywhere in the name: both lists hold a name starting with ANGLE,
  // and only what follows decides. An empty name counts as a GPU.
  for (const char* name :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader", "Software Rasterizer",
        // a browser's unmasked name (its masked one, "WebKit WebGL", says nothing)
        "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)"})
    EXPECT_TRUE(eng::sdl::IsSoftwareRenderer(name)) << name;
  for (const char* name : {"Mali-G78", "Adreno (TM) 650", "NVIDIA GeForce RTX 3060/PCIe/SSE2", "",
                           "ANGLE (Qualcomm, Adreno (TM) 650, OpenGL ES 3.2)"})
    EXPECT_FALSE(eng::sdl::IsSoftwareRenderer(name)) << name;
}

TEST(RenderQuality, PresetsAndOverrides) {
  // A figure of -1 for samples or 0 for a scale leaves the preset's value. So "auto" with 2, 0.8
  // and 0 on llvmpipe gives 2 samples and scene 0.8 but keeps picture 0.5. Scales below 0.1, such
  // as 0.01, are raised to 0.1.
  struct Case {
    RenderQualityRequest request;
    const char* renderer;
    int msaa;
    float sceneScale, pictureScale;
    // These defaults are the GPU preset's results, so rows that expect them can leave them out.
    bool fastShaders = false;
    float meshDetail = 1.f;
  } cases[] = {
      {{}, "llvmpipe", 0, 0.5f, 0.5f, true, 0.4f},
      {{}, "Mali-G78", 4, 1.f, 1.f},
      {{"gpu", -1, 0.f, 0.f}, "llvmpipe", 4, 1.f, 1.f},  // a GPU's picture on any renderer
      {{"software", -1, 0.f, 0.f}, "Mali-G78", 0, 0.5f, 0.5f, true, 0.4f},
      {{"auto", 2, 0.8f, 0.f, 0, 0.7f}, "llvmpipe", 2, 0.8f, 0.5f, false, 0.7f},  // figures override it
      {{"gpu", -1, 0.f, 0.f, 1, 0.5f}, "Mali-G78", 4, 1.f, 1.f, true, 0.5f},
      {{"bogus", -1, 7.f, -1.f, -1, 3.f}, "Mali-G78", 4, 1.f, 1.f},  // unknown preset: auto; kept in (0, 1]
      {{"auto", -1, 0.01f, 0.f, -1, 0.01f}, "Mali-G78", 4, 0.1f, 1.f, false, 0.1f},
  };
  for (const Case& c : cases) {
    const auto q = ResolveQuality(c.request, c.renderer);
    EXPECT_EQ(q.msaaSamples, c.msaa) << c.request.preset << " on " << c.renderer;
    EXPECT_FLOAT_EQ(q.sceneScale, c.sceneScale) << c.request.preset << " on " << c.renderer;
    EXPECT_FLOAT_EQ(q.pictureScale, c.pictureScale) << c.request.preset << " on " << c.renderer;
    EXPECT_EQ(q.fastShaders, c.fastShaders) << c.request.preset << " on " << c.renderer;
    EXPECT_FLOAT_EQ(q.meshDetail, c.meshDetail) << c.request.preset << " on " << c.renderer;
  }
}

}  // namespace
