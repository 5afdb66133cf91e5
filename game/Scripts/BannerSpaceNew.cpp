/*
 * Raises a stretched screen just enough to clear the banner, recomputed every frame from the
 * canvas scale.
 */
#include "BannerSpaceNew.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/UiRect.h"

float BannerSpaceNew::Lift(float scale) {
  if (!(scale > 0.f) || !std::isfinite(scale)) return 0.f;
  // At scale 0.5 this is 100 + 8 - 100 = 8 units; at scale 1 it is -42, so 0.
  return std::max(0.f, std::ceil(kBannerPixels / scale + kGapUnits - kBannerReserve));
}

void BannerSpaceNew::Fit() {
  auto* rect = Object().Get<eng::UiRect>();
  if (!rect || !canvas) return;
  const float lift = Lift(canvas->ScaleFactor());
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->sizeDelta = {0.f, -lift};
  rect->anchoredPosition = {0.f, lift * 0.5f};
}
