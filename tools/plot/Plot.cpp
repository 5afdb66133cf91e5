// Draws the economy simulation's CSV (second,gold,level,highest,...) as a PNG: three stacked panels
// sharing the time axis, gold on a log scale, the player's level and the highest fighter level.
// Axes, ticks, lines and labels are drawn here; stb_image_write writes the file, stb_easy_font gives
// the letters.
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1200, kPanelH = 300, kTop = 50, kLeft = 110, kRight = 30, kGap = 60;
constexpr int kH = kTop + 3 * kPanelH + 2 * kGap + 60;

struct Rgb {
  unsigned char r, g, b;
};

struct Image {
  std::vector<unsigned char> px = std::vector<unsigned char>(kW * kH * 3, 255);
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    unsigned char* p = &px[(static_cast<size_t>(y) * kW + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  // A line two pixels thick.
  void Line(double x0, double y0, double x1, double y1, Rgb c) {
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      Rect(x, y, x + 2, y + 2, c);
    }
  }
  // Text at (x, y), top left, each font pixel drawn as scale x scale.
  void Text(int x, int y, const std::string& s, Rgb c, int scale = 2) {
    static char buf[60000];
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buf, sizeof buf);
    const float* v = reinterpret_cast<const float*>(buf);
    for (int q = 0; q < quads; ++q, v += 16) {  // 4 vertices of x, y, z, colour
      const int qx0 = static_cast<int>(v[0]), qy0 = static_cast<int>(v[1]);
      const int qx1 = static_cast<int>(v[8]), qy1 = static_cast<int>(v[9]);
      Rect(x + qx0 * scale, y + qy0 * scale, x + qx1 * scale, y + qy1 * scale, c);
    }
  }
};

struct Series {
  std::vector<double> t, gold, level, highest;
};

std::string Short(double v) {
  const char* suffix[] = {"", "K", "M", "B", "T", "aa", "ab"};
  int i = 0;
  while (std::abs(v) >= 1000 && i < 6) v /= 1000, ++i;
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 10 && i > 0 ? "%.1f%s" : "%.0f%s", v, suffix[i]);
  return buf;
}

// One panel: frame, y ticks, x grid every 5 minutes, the line.
// Draws a target over a panel, given its time (s) and value mappings to pixels.
using Mark = std::function<void(Image&, const std::function<double(double)>& X,
                                const std::function<double(double)>& Y)>;

void Panel(Image& img, int index, const std::string& title, const std::vector<double>& t,
           const std::vector<double>& y, bool logScale, Rgb colour, double tMax, const Mark& mark = {}) {
  const int top = kTop + index * (kPanelH + kGap), bottom = top + kPanelH, left = kLeft, right = kW - kRight;
  const Rgb grid{225, 225, 225}, axis{60, 60, 60};
  auto f = [&](double v) { return logScale ? std::log10(std::max(v, 1.0)) : v; };
  double lo = logScale ? 0 : 0, hi = 1;
  for (double v : y) hi = std::max(hi, f(v));
  hi = logScale ? std::ceil(hi) : std::ceil(hi + 0.5);
  const auto X = [&](double s) { return left + (right - left) * s / tMax; };
  const auto Y = [&](double v) { return bottom - (bottom - top) * (f(v) - lo) / (hi - lo); };
  for (int m = 0; m * 60 <= tMax; m += 5) {
    const int x = static_cast<int>(X(m * 60.0));
    img.Rect(x, top, x + 1, bottom, grid);
    if (index == 2) img.Text(x - 10, bottom + 10, std::to_string(m), axis);
  }
  const int ticks = logScale ? static_cast<int>(hi) : static_cast<int>(hi);
  const int step = std::max(1, ticks / 6);
  for (int k = 0; k <= ticks; k += step) {
    const double v = logScale ? std::pow(10.0, k) : k;
    const int yy = static_cast<int>(Y(v));
    img.Rect(left, yy, right, yy + 1, grid);
    img.Text(left - 90, yy - 6, logScale ? Short(v) : std::to_string(k), axis);
  }
  img.Rect(left, top, left + 2, bottom, axis);
  img.Rect(left, bottom, right, bottom + 2, axis);
  img.Text(left, top - 28, title, colour);
  if (mark) mark(img, X, Y);
  for (size_t i = 1; i < t.size(); ++i) img.Line(X(t[i - 1]), Y(y[i - 1]), X(t[i]), Y(y[i]), colour);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: plot ECONOMY.csv OUT.png\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "plot: cannot read " << argv[1] << "\n";
    return 2;
  }
  Series s;
  std::string line;
  std::getline(in, line);  // header
  int row = 1;
  while (std::getline(in, line)) {
    ++row;
    std::stringstream ss(line);
    std::string cell;
    std::vector<double> v;
    while (std::getline(ss, cell, ',')) v.push_back(std::atof(cell.c_str()));
    if (v.size() < 4) {
      std::cerr << "plot: line " << row << " has fewer than 4 columns; skipped\n";
      continue;
    }
    s.t.push_back(v[0]), s.gold.push_back(v[1]), s.level.push_back(v[2]), s.highest.push_back(v[3]);
  }
  if (s.t.size() < 2) {
    std::cerr << "plot: fewer than two samples\n";
    return 2;
  }
  Image img;
  const double tMax = std::max(s.t.back(), 60.0);
  const Rgb target{40, 160, 90};
  // The first upgrade (25,000 gold) within reach 60 to 90 s into a new game.
  const Mark firstUpgrade = [&](Image& im, const auto& X, const auto& Y) {
    const int y = static_cast<int>(Y(25000.0));
    im.Rect(static_cast<int>(X(60.0)), y - 10, static_cast<int>(X(90.0)), y + 10, target);
    im.Text(static_cast<int>(X(90.0)) + 8, y - 6, "TARGET: 25K GOLD AT 60-90 S", target);
  };
  // A new fighter level every one to two minutes, from where the player stands at 2:00.
  double at2 = s.highest.front();
  for (size_t i = 0; i < s.t.size(); ++i)
    if (s.t[i] <= 120.0) at2 = s.highest[i];
  double top = 0;
  for (double h : s.highest) top = std::max(top, h);
  const Mark pace = [&](Image& im, const auto& X, const auto& Y) {
    // The faster line ends at the panel's top.
    const double end = std::min(tMax, 120.0 + 60.0 * (top + 0.5 - at2));
    im.Line(X(120.0), Y(at2), X(end), Y(at2 + (end - 120.0) / 60.0), target);
    im.Line(X(120.0), Y(at2), X(tMax), Y(at2 + (tMax - 120.0) / 120.0), target);
    im.Text(static_cast<int>(X(tMax * 0.5)), static_cast<int>(Y(at2 + (tMax * 0.5 - 120.0) / 120.0)) + 14,
            "TARGET: A LEVEL EVERY 1-2 MIN", target);
  };
  Panel(img, 0, "GOLD (LOG SCALE)", s.t, s.gold, true, {200, 150, 20}, tMax, firstUpgrade);
  Panel(img, 1, "PLAYER LEVEL", s.t, s.level, false, {60, 110, 220}, tMax);
  Panel(img, 2, "HIGHEST FIGHTER LEVEL", s.t, s.highest, false, {200, 70, 60}, tMax, pace);
  img.Text(kW / 2 - 60, kH - 28, "MINUTES OF PLAY", {60, 60, 60});
  if (!stbi_write_png(argv[2], kW, kH, 3, img.px.data(), kW * 3)) {
    std::cerr << "plot: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
