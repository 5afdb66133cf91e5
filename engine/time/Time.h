#pragma once
// Frame time as behaviours see it. Scaled time follows the global time scale; real time does not.
#include <cstdint>

namespace eng {

struct Time {
  float deltaTime = 0.f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.f;  // real seconds of this frame
  float time = 0.f;               // scaled seconds since start
  float realTime = 0.f;           // real seconds since start
  float timeScale = 1.f;          // global time scale, >= 0
  int64_t frameCount = 0;         // frames begun since start
};

}  // namespace eng
