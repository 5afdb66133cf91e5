#pragma once
// The rest an offer takes after a paid video, in seconds of play: how long comes from a setting, when
// the last video paid from the store (the play time it was paid at).
#include "store/StoreReading.h"

namespace eng {
class World;
}

struct VideoRest {
  const char* settingKey;  // the rest's length, in seconds of play
  float defaultSeconds;    // when the setting is missing or not a usable length
  const char* storeKey;    // the play time of the last paid video
};

// The rest's length.
float RestSeconds(eng::World& world, const VideoRest& rest);
// What is left of it now: 0 with no video paid yet, or with a play time behind the record (a reset
// record frees the offer rather than locking it). `lastVideo` reads `rest.storeKey`.
float RestLeft(eng::World& world, const VideoRest& rest, eng::StoreReading& lastVideo);
