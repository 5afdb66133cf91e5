#include "sdl/FrameBudget.h"

#include <algorithm>
#include <cmath>

#include "time/FixedStepper.h"

namespace eng::sdl {
namespace {

constexpr float kSceneScales[] = {1.f, 0.85f, 0.7f, 0.6f, 0.5f, 0.42f, 0.35f};
constexpr float kSceneFloor = 0.35f;  // the scene's floor before the screen's pixel ratio falls
constexpr float kLastScene = 0.25f;   // the last rung, at the lowest pixel ratio
constexpr float kLowerRatios[] = {1.5f, 1.25f, 1.f};
constexpr int kSettleFrames = 2;

}  // namespace

FrameBudget::FrameBudget(std::vector<DrawResolution> levels, size_t start, FrameBudgetConfig config)
    : levels_(std::move(levels)), config_(config), tryWait_(config.firstTrySeconds) {
  if (levels_.empty()) levels_.push_back({});
  level_ = std::min(start, levels_.size() - 1);
  if (!(config_.refreshSeconds > 0)) config_.refreshSeconds = 1.0 / 60;
  config_.minWindowFrames = std::max(config_.minWindowFrames, 1);
  config_.maxWindowFrames = std::max(config_.maxWindowFrames, config_.minWindowFrames);
}

std::vector<DrawResolution> FrameBudget::Ladder(float pixelRatio, float startScene, bool adaptScene,
                                                size_t& start) {
  if (!std::isfinite(pixelRatio) || pixelRatio <= 0.f) pixelRatio = 1.f;
  if (!std::isfinite(startScene) || startScene <= 0.f) startScene = 1.f;
  startScene = std::clamp(startScene, 0.1f, 1.f);
  std::vector<DrawResolution> levels;
  start = 0;
  if (!adaptScene) {
    levels.push_back({pixelRatio, startScene});
    for (float r : kLowerRatios)
      if (r < pixelRatio - 0.01f) levels.push_back({r, startScene});
    return levels;
  }
  for (float s : kSceneScales) levels.push_back({pixelRatio, s});
  const float sceneDensity = pixelRatio * kSceneFloor;  // scene pixels per CSS pixel at the floor
  for (float r : kLowerRatios)
    if (r < pixelRatio - 0.01f) levels.push_back({r, std::min(1.f, sceneDensity / r)});
  // At the lowest pixel ratio the scene goes on down to the last rung.
  const float lowestRatio = levels.back().pixelRatio;
  for (float s : kSceneScales)
    if (s < levels.back().sceneScale - 0.01f) levels.push_back({lowestRatio, s});
  if (levels.back().sceneScale > kLastScene + 0.01f) levels.push_back({lowestRatio, kLastScene});
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].sceneScale <= startScene + 1e-3f) {
      start = i;
      break;
    }
  return levels;
}

// Over budget: a window slower than 50 frames a second, or than 1.2 display frames on a slower display.
double FrameBudget::SlowSeconds() const {
  return std::max(1.2 * config_.refreshSeconds, 1.0 / 50);
}

// At the display's rate (within its jitter), or 58 frames a second on a faster display.
double FrameBudget::FastSeconds() const {
  return std::max(1.04 * config_.refreshSeconds, 1.0 / 58);
}

void FrameBudget::Move(size_t to) {
  reachedByTry_ = to < level_;
  level_ = to;
  slowWindows_ = 0;
  settle_ = kSettleFrames;
  goodTime_ = 0;
  ++changes_;
}

bool FrameBudget::Frame(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return false;
  if (seconds > FixedStepper::kStallSeconds) {
    window_.clear();
    windowTime_ = 0;
    return false;
  }
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  window_.push_back(seconds);
  windowTime_ += seconds;
  const int frames = static_cast<int>(window_.size());
  if (frames < config_.minWindowFrames ||
      (windowTime_ < config_.windowSeconds && frames < config_.maxWindowFrames))
    return false;

  // The window's mean without its slowest tenth: one hitch (a picture made, a sound decoded) is not
  // the drawing's cost.
  std::sort(window_.begin(), window_.end());
  const size_t kept = window_.size() - window_.size() / 10;
  double sum = 0;
  for (size_t i = 0; i < kept; ++i) sum += window_[i];
  const double mean = sum / static_cast<double>(kept);
  const double elapsed = windowTime_;
  window_.clear();
  windowTime_ = 0;

  if (mean > SlowSeconds()) {
    goodTime_ = 0;
    // A rung reached by a try that turns out too slow (at once or later) makes the next try wait
    // twice as long.
    if (reachedByTry_) tryWait_ = std::min(tryWait_ * 2, config_.longestTrySeconds);
    if (trying_) {
      trying_ = false;
      Move(level_ + 1);
      return true;
    }
    // Slightly over budget must be so for two windows in a row (a busy moment is not the drawing).
    if (level_ + 1 >= levels_.size() || (++slowWindows_ < 2 && mean < 1.5 * SlowSeconds())) return false;
    // Far over budget, several rungs at once: each rung saves about a quarter of the pixels.
    const size_t rungs = 1 + static_cast<size_t>(std::floor(std::log2(mean / SlowSeconds())));
    Move(std::min(level_ + rungs, levels_.size() - 1));
    return true;
  }
  // A try that holds halves the wait before the next one: the way back up after a busy spell is quick.
  if (trying_) tryWait_ = std::max(tryWait_ / 2, config_.firstTrySeconds);
  trying_ = false;
  slowWindows_ = 0;
  if (mean > FastSeconds()) {
    goodTime_ = 0;
    return false;
  }
  goodTime_ += elapsed;
  if (goodTime_ < tryWait_ || level_ == 0) return false;
  Move(level_ - 1);
  trying_ = true;
  return true;
}

}  // namespace eng::sdl
