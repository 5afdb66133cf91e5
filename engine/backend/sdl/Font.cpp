/*
 * Turns text into coverage masks and premultiplied RGBA images with SDL_ttf, working on the CPU
 * through SDL surfaces. Render is built on RenderMask, which draws the fill and the optional
 * outline as white layers and packs their alpha into two bytes a pixel; Render then blends the two
 * colours through those bytes. Measuring and drawing both get their face from At, which resizes
 * one shared face for fills and another for outlines, so each call can change the state the next
 * one finds. When the font did not open, measuring gives zero and rendering gives empty results.
 */
#include "sdl/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::sdl {
namespace {

// Splits at each '\n' and keeps empty pieces: "a\n" gives "a" and "", and empty text gives one
// empty line, so the result is never empty. The views point into the caller's text and must not
// outlive it.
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

// Renders one layer (fill or outline) in white: its alpha is the coverage. Null on failure.
SDL_Surface* RenderLayer(TTF_Font* font, const std::string& text, bool multiline) {
  const SDL_Color white{255, 255, 255, 255};
  // A wrap width of 0 makes SDL_ttf break only at newlines, never to fit a width.
  return multiline ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0)
                   : TTF_RenderUTF8_Blended(font, text.c_str(), white);
}

// lround of a value in 0..255, without the library call: a float plus one half is exact in a double.
std::uint8_t RoundByte(float v) {
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

// Copies a layer's coverage into channel `channel` of the mask at (ox, oy).
void CopyCoverage(TextMask& mask, SDL_Surface* layer, int ox, int oy, int channel) {
  // A 32-bit surface with an alpha mask is read as it is; others go through a converted copy,
  // which is owned here and freed at the end, while the layer stays the caller's.
  SDL_Surface* surface = layer->format->BytesPerPixel == 4 && layer->format->Amask != 0
                             ? layer
                             : SDL_ConvertSurfaceFormat(layer, SDL_PIXELFORMAT_ARGB8888, 0);
  if (surface == nullptr) return;
  SDL_LockSurface(surface);
  const Uint32 aMask = surface->format->Amask;
  const int aShift = surface->format->Ashift;
  for (int y = 0; y < surface->h; ++y) {
    const int dy = y + oy;
    // Pixels outside the mask are dropped, so a layer larger than the mask, placed at a negative
    // offset, cannot write out of bounds.
    if (dy < 0 || dy >= mask.height) continue;
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                        static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
    for (int x = 0; x < surface->w; ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= mask.width) continue;
      // Two bytes a pixel: in a mask 10 wide, channel 1 of pixel (3, 2) is byte (2 * 10 + 3) * 2 +
      // 1 = 47.
      mask.coverage[(static_cast<size_t>(dy) * static_cast<size_t>(mask.width) + static_cast<size_t>(dx)) *
                        2 +
                    static_cast<size_t>(channel)] = static_cast<std::uint8_t>((row[x] & aMask) >> aShift);
    }
  }
  SDL_UnlockSurface(surface);
  if (surface != layer) SDL_FreeSurface(surface);
}

}  // namespace

Font::Font(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {
  if (TTF_Init() != 0) {
    Log(std::string("Font: cannot start SDL_ttf: ") + TTF_GetError());
    return;
  }
  // Kept apart from open_, so the destructor still balances TTF_Init when the font file does not
  // open.
  ttfInit_ = true;
  open_ = true;
  for (Face& face : faces_) {
    face.font = TTF_OpenFont(path_.c_str(), 16);
    if (face.font == nullptr) {
      open_ = false;
      break;
    }
    face.size = 16;
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  }
  if (!open_) Log("Font: cannot open '" + path_ + "': " + TTF_GetError() + "; text is not drawn");
}

Font::~Font() {
  // Faces are closed before TTF_Quit, since they belong to the library. One may be open even when
  // open_ is false, if only the second failed.
  for (Face& face : faces_)
    if (face.font != nullptr) TTF_CloseFont(face.font);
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
  if (!open_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  outlinePx = std::clamp(outlinePx, 0, 32);
  // Fills and outlines use different faces, so RenderMask can hold both at once without one
  // request changing the other's size.
  Face& face = faces_[outlinePx > 0 ? 1 : 0];
  if (face.size != pixelSize) {
    // The stored size changes only on success, so a failed resize is tried again next time.
    if (TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
    face.size = pixelSize;
  }
  if (face.outline != outlinePx) {
    TTF_SetFontOutline(face.font, outlinePx);
    face.outline = outlinePx;
  }
  return face.font;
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
  // The last line counts its full height, the others the line skip: three lines with a skip of 20
  // and a height of 18 give 2 * 20 + 18 = 58.
  const int height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font);
  return {width, height};
}

TextImage Font::Render(std::string_view utf8, int pixelSize, glm::vec4 colour, TextAlign align,
                       glm::vec4 outlineColour, int outlinePx) {
  TextImage image;
  // A fully transparent outline is dropped before the mask is made, so the image gets no margin
  // for it.
  if (outlineColour.a <= 0.f) outlinePx = 0;
  const TextMask mask = RenderMask(utf8, pixelSize, align, outlinePx);
  if (mask.coverage.empty()) return image;
  // Out-of-range alpha is taken within 0..1 (keeping every sum within a byte); NaN draws nothing.
  const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; };
  const glm::vec4 fill(unit(colour.r), unit(colour.g), unit(colour.b), unit(colour.a));
  const glm::vec4 line(unit(outlineColour.r), unit(outlineColour.g), unit(outlineColour.b),
                       unit(outlineColour.a));
  image.width = mask.width;
  image.height = mask.height;
  image.rgba.resize(mask.coverage.size() * 2);
  for (size_t i = 0; i < mask.coverage.size() / 2; ++i) {
    // The fill over the outline, premultiplied.
    const float f = static_cast<float>(mask.coverage[i * 2]) / 255.f * fill.a;
    // The outline shows only through what the fill leaves: a fill of 0.5 over a full opaque
    // outline gives 0.5 each, and alpha 255.
    const float o = static_cast<float>(mask.coverage[i * 2 + 1]) / 255.f * line.a * (1.f - f);
    std::uint8_t* d = image.rgba.data() + i * 4;
    for (int k = 0; k < 3; ++k) d[k] = RoundByte(255.f * (fill[k] * f + line[k] * o));
    d[3] = RoundByte(255.f * (f + o));
  }
  return image;
}

TextMask Font::RenderMask(std::string_view utf8, int pixelSize, TextAlign align, int outlinePx) {
  TextMask mask;
  if (!open_ || utf8.empty()) return mask;
  // Clamped here as well as in At, because the margins below must match the outline actually
  // drawn.
  outlinePx = std::clamp(outlinePx, 0, 32);
  TTF_Font* fill = At(pixelSize, 0);
  TTF_Font* outline = outlinePx > 0 ? At(pixelSize, outlinePx) : nullptr;
  if (fill == nullptr || (outlinePx > 0 && outline == nullptr)) return mask;

  const std::string text(utf8);
  const bool multiline = text.find('\n') != std::string::npos;
  const int wrapAlign = align == TextAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                        : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_LEFT;
  // The alignment stays set on the shared face, so it is set again for every text.
  TTF_SetFontWrappedAlign(fill, wrapAlign);
  SDL_Surface* front = RenderLayer(fill, text, multiline);
  if (front == nullptr) {
    Log("Font: cannot render text '" + text + "': " + TTF_GetError());
    return mask;
  }
  SDL_Surface* back = nullptr;
  if (outline != nullptr) {
    TTF_SetFontWrappedAlign(outline, wrapAlign);
    back = RenderLayer(outline, text, multiline);
  }
  // The margin is there even if the outline layer failed to render; its bytes then stay 0. A 40 by
  // 18 fill with a 2 px outline makes a 44 by 22 mask.
  mask.width = front->w + 2 * outlinePx;
  mask.height = front->h + 2 * outlinePx;
  mask.coverage.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height) * 2, 0);
  CopyCoverage(mask, front, outlinePx, outlinePx, 0);
  SDL_FreeSurface(front);
  if (back != nullptr) {
    // The outline surface is the fill grown by outlinePx; centre it on the mask.
    CopyCoverage(mask, back, (mask.width - back->w) / 2, (mask.height - back->h) / 2, 1);
    SDL_FreeSurface(back);
  }
  return mask;
}

}  // namespace eng::sdl
