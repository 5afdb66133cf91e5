#pragma once
// Text rasterised by SDL2_ttf into premultiplied RGBA images (no GL needed).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng::sdl {

using LogFn = std::function<void(const std::string&)>;

enum class TextAlign { Left, Centre, Right };

// Premultiplied-alpha RGBA pixels, rows top-down.
struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The coverage of a text's two layers, rows top-down, two bytes a pixel: the fill's, then the outline's
// (0 where there is none). The colours are applied where it is drawn, so one mask serves a text in every
// colour (and its shadow).
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// One TrueType file, opened twice (for fills and for outlines) and set to each size as it is asked for:
// a face a size would hold every size's glyphs at once. Sizes are pixels (points at 72 dpi), clamped to
// 1..512; outlines to 0..32 px. Lines split at '\n'.
class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // A file that does not open is one log line; the font then measures and renders nothing.
  explicit Font(std::string path = kDefaultPath, LogFn log = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool IsOpen() const { return open_; }
  // Layout size of the text in pixels, outline not included (it spills outlinePx around this box).
  glm::ivec2 Measure(std::string_view utf8, int pixelSize);
  // The text in `colour`, with an outline of `outlinePx` in `outlineColour` behind it when outlinePx > 0.
  // The image is the layout box grown by outlinePx on every side; empty for empty text or on failure.
  TextImage Render(std::string_view utf8, int pixelSize, glm::vec4 colour, TextAlign align = TextAlign::Left,
                   glm::vec4 outlineColour = glm::vec4(0.f), int outlinePx = 0);
  // The same text as a mask, of the same size as Render's image: Render is this mask coloured, the fill
  // over the outline.
  TextMask RenderMask(std::string_view utf8, int pixelSize, TextAlign align = TextAlign::Left,
                      int outlinePx = 0);

 private:
  TTF_Font* At(int pixelSize, int outlinePx);
  void Log(const std::string& line) const;

  std::string path_;
  LogFn log_;
  bool open_ = false;
  bool ttfInit_ = false;
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
    int outline = 0;
  };
  Face faces_[2];  // fills, outlines
};

}  // namespace eng::sdl
