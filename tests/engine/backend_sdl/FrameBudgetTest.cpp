#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sdl/FrameBudget.h"

namespace {

using eng::sdl::DrawResolution;
using eng::sdl::FrameBudget;

// The display shows a frame at its next refresh (60 Hz): a frame's interval is its cost rounded up.
double Shown(double costSeconds) {
  return std::max(std::ceil(costSeconds * 60 - 1e-9), 1.0) / 60;
}

// Runs `seconds` of frames whose cost is costMs[level]; returns the level at each frame.
std::vector<size_t> Play(FrameBudget& budget, const std::vector<double>& costMs, double seconds) {
  std::vector<size_t> levels;
  for (double t = 0; t < seconds;) {
    const double interval = Shown(costMs[budget.Level()] / 1000);
    budget.Frame(interval);
    t += interval;
    levels.push_back(budget.Level());
  }
  return levels;
}

std::vector<DrawResolution> Rungs(size_t n) {
  std::vector<DrawResolution> levels;
  for (size_t i = 0; i < n; ++i) levels.push_back({1.f, 1.f - 0.1f * static_cast<float>(i)});
  return levels;
}

TEST(FrameBudget, LadderLowersTheSceneFirstThenThePixelRatio) {
  size_t start = 9;
  const auto levels = FrameBudget::Ladder(2.f, 0.5f, true, start);
  EXPECT_EQ(levels.front(), (DrawResolution{2.f, 1.f}));
  EXPECT_EQ(levels[start], (DrawResolution{2.f, 0.5f}));  // the software preset's scene
  for (size_t i = 1; i < levels.size(); ++i) {
    const auto& a = levels[i - 1];
    const auto& b = levels[i];
    EXPECT_LE(b.pixelRatio, a.pixelRatio) << i;
    EXPECT_LE(b.pixelRatio * b.sceneScale, a.pixelRatio * a.sceneScale + 1e-4f) << i;  // scene pixels
    if (b.pixelRatio < a.pixelRatio && a.pixelRatio == levels.front().pixelRatio) {
      EXPECT_LE(a.sceneScale, 0.35f + 1e-4f) << "scene at its floor first";
    }
  }
  EXPECT_FLOAT_EQ(levels.back().pixelRatio, 1.f);
  EXPECT_LT(levels.back().sceneScale, 0.35f);

  // A screen of ratio 1 (a desktop window) only moves the scene; a scene that was set stays.
  for (const auto& r : FrameBudget::Ladder(1.f, 1.f, true, start)) EXPECT_FLOAT_EQ(r.pixelRatio, 1.f);
  EXPECT_EQ(start, 0u);
  const auto fixed = FrameBudget::Ladder(3.f, 0.8f, false, start);
  ASSERT_EQ(fixed.size(), 4u);  // 3, then 1.5, 1.25, 1
  for (const auto& r : fixed) EXPECT_FLOAT_EQ(r.sceneScale, 0.8f);
  // Nonsense in: one sane ladder out.
  EXPECT_EQ(FrameBudget::Ladder(std::nanf(""), -1.f, true, start).front(), (DrawResolution{1.f, 1.f}));
}

// From too fine or too coarse a start, the budget settles on the finest rung that keeps 60 frames a
// second and stays there: tries of the rung above are undone, and come ever more rarely.
TEST(FrameBudget, SettlesOnTheFinestRungWithinBudgetWithoutSwinging) {
  const std::vector<double> costMs{40, 30, 22, 17.5, 15, 12, 10, 8};
  for (size_t start : {size_t{0}, size_t{7}}) {
    FrameBudget budget(Rungs(costMs.size()), start);
    const std::vector<size_t> levels = Play(budget, costMs, 120);
    const size_t half = levels.size() / 2;
    size_t settled = 0;
    int changes = 0;
    for (size_t i = half; i < levels.size(); ++i) {
      settled += levels[i] == 4;
      changes += levels[i] != levels[i - 1];
    }
    EXPECT_EQ(levels.back(), 4u) << "from " << start;
    EXPECT_GT(settled, (levels.size() - half) * 98 / 100) << "from " << start;
    EXPECT_LE(changes, 2) << "from " << start << ": one try in the last minute at most";
  }
}

TEST(FrameBudget, FollowsACostThatChangesAndLeavesStallsAndHitchesOut) {
  FrameBudget budget(Rungs(6), 0);
  // A light scene: the finest rung holds.
  Play(budget, {10, 9, 8, 7, 6, 5}, 5);
  EXPECT_EQ(budget.Level(), 0u);
  // A stall (a hidden page, a scene loading) and a single hitch in a window move nothing.
  EXPECT_FALSE(budget.Frame(0.6));
  EXPECT_FALSE(budget.Frame(2.0));
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(budget.Frame(i == 10 ? 0.2 : 1.0 / 60));
  EXPECT_EQ(budget.Level(), 0u);
  // A far heavier scene (a battle): several rungs at once, then the finest that holds.
  const std::vector<double> heavy{120, 60, 30, 16, 12, 10};
  Play(budget, heavy, 1.5);
  EXPECT_EQ(budget.Level(), 3u);
  FrameBudget fresh(Rungs(6), 0);
  const std::vector<size_t> seen = Play(fresh, heavy, 1.5);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1u) + std::count(seen.begin(), seen.end(), 2u), 0)
      << "one move of three rungs";
  // Light again: back up to the finest rung.
  Play(budget, {10, 9, 8, 7, 6, 5}, 30);
  EXPECT_EQ(budget.Level(), 0u);
  // Bad input is nothing.
  for (double bad : {-1.0, 0.0, std::nan("")}) EXPECT_FALSE(budget.Frame(bad));
}

}  // namespace
