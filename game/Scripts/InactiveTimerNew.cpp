#include "InactiveTimerNew.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "GameValuesNew.h"
#include "app/Numbers.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"
#include "ui/UiGraphic.h"

float InactiveTimerNew::SecondsToAd() {
  const GameValuesNew* v = GameValuesNew::values;
  if (!v || v->adsRemoved || !(v->draggable || v->spining)) return -1.f;
  if (v->interDelay < 16.f) return -1.f;  // inactivity is not counted yet
  const float left = kIdleSeconds - v->inactiveTimer;
  // The ad comes only if 30 s have passed since the last one by then.
  if (v->interDelay + std::max(left, 0.f) < kAdSpacing) return -1.f;
  return std::max(left, 0.f);
}

bool InactiveTimerNew::NoticeShown() const {
  return notice && notice->ActiveSelf();
}

void InactiveTimerNew::OnFrame() {
  eng::World& world = GetWorld();
  // Read the store as well: the flag may have been bought this frame.
  thread_local eng::StoreReading removeAds("removeAds");
  const bool removed = world.HasStore() && removeAds.Int(world.GetStore(), 0) == 1;
  const float left = removed ? -1.f : SecondsToAd();
  const bool show = left >= 0.f && left <= kWarnSeconds;
  if (notice && notice->ActiveSelf() != show) notice->SetActive(show);
  if (show && label)
    label->text = "Ad in " + std::to_string(eng::ToInt(std::max(left, 0.01f), eng::Rounding::Up));
}
