#pragma once
// Keeps a screen's bottom clear of the ad banner at every window size. The banner is a fixed number
// of pixels high while the canvas scales with the window, so on a small window the reserve band at
// the bottom (kBannerReserve canvas units) is lower than the banner: the screen's rectangle
// then rises by the difference, and every part anchored to its bottom with it.
#include "scene/Behaviour.h"

namespace eng {
class Canvas;
}

class BannerSpaceNew : public eng::Behaviour {
 public:
  static constexpr float kBannerPixels = 50.f;  // the banner placement's height
  static constexpr float kGapUnits = 8.f;       // between the banner and the lowest button
  // Canvas units the layouts keep free at the bottom: 50 px on a 540 x 960 screen, the test banner.
  static constexpr float kBannerReserve = 100.f;

  eng::Canvas* canvas = nullptr;  // whose scale the screen is laid out in

  // Canvas units a stretched screen rises by at `scale` pixels per unit (0 while the reserve holds
  // the banner).
  static float Lift(float scale);

  void OnFirstRun() override { Fit(); }
  void OnFrame() override { Fit(); }

 private:
  void Fit();
};
