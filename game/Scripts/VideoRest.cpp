/*
 * Works out how much of an offer's rest is left by taking the play time since its last paid video
 * from a configurable length.
 */
#include "VideoRest.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "GameValuesNew.h"
#include "app/Settings.h"
#include "scene/World.h"

float RestSeconds(eng::World& world, const VideoRest& rest) {
  float seconds = rest.defaultSeconds;
  if (const eng::Settings* settings = world.GetService<eng::Settings>())
    seconds = settings->GetFloat(rest.settingKey, rest.defaultSeconds);
  // A NaN, infinite or negative setting falls back to the default; 0 is accepted and means no
  // rest.
  return std::isfinite(seconds) && seconds >= 0.f ? seconds : rest.defaultSeconds;
}

float RestLeft(eng::World& world, const VideoRest& rest, eng::StoreReading& lastVideo) {
  const GameValuesNew* values = GameValuesNew::InWorld(world, GameValuesNew::values);
  if (!values || !world.HasStore()) return 0.f;
  const std::optional<float> last = lastVideo.Float(world.GetStore());
  if (!last) return 0.f;
  // Paid at 100 with play time now 160 and a rest of 180, 120 seconds are left.
  const float since = values->playTime - *last;
  if (!std::isfinite(since) || since < 0.f) return 0.f;
  return std::max(RestSeconds(world, rest) - since, 0.f);
}
