#include "sdl/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::sdl {
namespace {

SDL_Color ToSdl(glm::vec4 c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Renders one layer (fill or outline) as ABGR8888 = bytes R,G,B,A in memory. Null on failure.
SDL_Surface* RenderLayer(TTF_Font* font, const std::string& text, SDL_Color colour, bool multiline) {
  SDL_Surface* raw = multiline ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, 0)
                               : TTF_RenderUTF8_Blended(font, text.c_str(), colour);
  if (raw == nullptr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  return converted;
}

// lround of a value in 0..255, without the library call: a float plus one half is exact in a double.
std::uint8_t RoundByte(float v) {
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

// "Over" of a straight-alpha layer onto a premultiplied image at (ox, oy), scaled by `alpha`.
void Composite(TextImage& image, const SDL_Surface* layer, int ox, int oy, float alpha) {
  alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 0.f;  // keeps every sum within a byte
  const auto* src = static_cast<const std::uint8_t*>(layer->pixels);
  for (int y = 0; y < layer->h; ++y) {
    const int dy = y + oy;
    if (dy < 0 || dy >= image.height) continue;
    for (int x = 0; x < layer->w; ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= image.width) continue;
      const std::uint8_t* s =
          src + static_cast<size_t>(y) * static_cast<size_t>(layer->pitch) + static_cast<size_t>(x) * 4;
      std::uint8_t* d =
          image.rgba.data() +
          (static_cast<size_t>(dy) * static_cast<size_t>(image.width) + static_cast<size_t>(dx)) * 4;
      if (s[3] == 0) continue;  // over with nothing leaves the pixel as it is
      const float a = static_cast<float>(s[3]) / 255.f * alpha;
      for (int k = 0; k < 3; ++k)
        d[k] = RoundByte(static_cast<float>(s[k]) * a + static_cast<float>(d[k]) * (1.f - a));
      d[3] = RoundByte(255.f * a + static_cast<float>(d[3]) * (1.f - a));
    }
  }
}

}  // namespace

Font::Font(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {
  if (TTF_Init() != 0) {
    Log(std::string("Font: cannot start SDL_ttf: ") + TTF_GetError());
    return;
  }
  ttfInit_ = true;
  open_ = At(16, 0) != nullptr;
  if (!open_) Log("Font: cannot open '" + path_ + "': " + TTF_GetError() + "; text is not drawn");
}

Font::~Font() {
  for (auto& entry : fonts_) TTF_CloseFont(entry.second.font);
  fonts_.clear();
  if (ttfInit_) TTF_Quit();
}

void Font::Log(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    SDL_Log("%s", line.c_str());
  }
}

TTF_Font* Font::At(int pixelSize, int outlinePx) {
  if (!ttfInit_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  outlinePx = std::clamp(outlinePx, 0, 32);
  const auto key = std::make_pair(pixelSize, outlinePx);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUse = ++uses_;
    return it->second.font;
  }
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (font == nullptr) return nullptr;
  TTF_SetFontOutline(font, outlinePx);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (fonts_.size() >= kOpenSizes) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  fonts_.emplace(key, Open{font, ++uses_});
  return font;
}

glm::ivec2 Font::Measure(std::string_view utf8, int pixelSize) {
  TTF_Font* font = open_ ? At(pixelSize, 0) : nullptr;
  if (font == nullptr || utf8.empty()) return {0, 0};
  const std::vector<std::string_view> lines = Lines(utf8);
  int width = 0;
  for (std::string_view line : lines) {
    int w = 0;
    int h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) == 0)
      width = std::max(width, w);
  }
  const int lineSkip = lines.size() > 1 ? TTF_FontLineSkip(font) : TTF_FontHeight(font);
  const int height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font);
  return {width, height};
}

TextImage Font::Render(std::string_view utf8, int pixelSize, glm::vec4 colour, TextAlign align,
                       glm::vec4 outlineColour, int outlinePx) {
  TextImage image;
  if (!open_ || utf8.empty()) return image;
  outlinePx = std::clamp(outlinePx, 0, 32);
  if (outlineColour.a <= 0.f) outlinePx = 0;
  TTF_Font* fill = At(pixelSize, 0);
  TTF_Font* outline = outlinePx > 0 ? At(pixelSize, outlinePx) : nullptr;
  if (fill == nullptr || (outlinePx > 0 && outline == nullptr)) return image;

  const std::string text(utf8);
  const bool multiline = text.find('\n') != std::string::npos;
  const int wrapAlign = align == TextAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                        : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_LEFT;
  TTF_SetFontWrappedAlign(fill, wrapAlign);
  SDL_Surface* front = RenderLayer(fill, text, ToSdl(colour), multiline);
  if (front == nullptr) {
    Log("Font: cannot render text '" + text + "': " + TTF_GetError());
    return image;
  }
  SDL_Surface* back = nullptr;
  if (outline != nullptr) {
    TTF_SetFontWrappedAlign(outline, wrapAlign);
    back = RenderLayer(outline, text, ToSdl(outlineColour), multiline);
  }
  image.width = front->w + 2 * outlinePx;
  image.height = front->h + 2 * outlinePx;
  image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
  SDL_LockSurface(front);
  if (back != nullptr) {
    SDL_LockSurface(back);
    // The outline surface is the fill grown by outlinePx; centre it on the image.
    Composite(image, back, (image.width - back->w) / 2, (image.height - back->h) / 2, outlineColour.a);
    SDL_UnlockSurface(back);
    SDL_FreeSurface(back);
  }
  Composite(image, front, outlinePx, outlinePx, colour.a);
  SDL_UnlockSurface(front);
  SDL_FreeSurface(front);
  return image;
}

}  // namespace eng::sdl
