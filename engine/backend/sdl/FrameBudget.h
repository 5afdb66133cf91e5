#pragma once
// Keeps each frame within its time budget by choosing how finely it is drawn, from the frame times
// measured: a ladder of resolutions runs from the finest (the screen's pixel ratio, the 3D scene at
// full scale) to the coarsest; the 3D scene's scale falls first, the pixel ratio of the whole screen
// (UI and text included) only once the scene is at its floor.
//
// Frames are judged in windows (about half a second): windows whose frames average slower than the
// budget (50 a second on a 60 Hz display) move down the ladder (several rungs when far off; two windows
// in a row when only slightly over); a finer rung is tried only after a run of windows at the display's
// own rate, and a tried rung that turns out too slow is left and the wait before the next try doubles
// (one that holds halves it), so the resolution settles instead of swinging between two rungs. A stall (a gap
// over a quarter second: a page brought back, a scene being loaded) is not the drawing's cost and is left
// out.
#include <cstddef>
#include <vector>

namespace eng::sdl {

struct DrawResolution {
  float pixelRatio = 1.f;  // screen pixels per CSS pixel in the browser (1 elsewhere: the window's own)
  float sceneScale = 1.f;  // the 3D scene against the screen, (0, 1]
  bool operator==(const DrawResolution&) const = default;
};

struct FrameBudgetConfig {
  double refreshSeconds = 1.0 / 60;  // the display's frame; a slower display's frame sets the budget
  double windowSeconds = 0.5;        // a window ends after this long (and at least minWindowFrames)
  int minWindowFrames = 4;
  int maxWindowFrames = 30;
  double firstTrySeconds = 2;  // at the display's rate this long before a finer rung is tried
  double longestTrySeconds = 64;
};

class FrameBudget {
 public:
  // `levels` run from finest to coarsest (at least one); `start` is clamped into them.
  FrameBudget(std::vector<DrawResolution> levels, size_t start, FrameBudgetConfig config = {});

  // The ladder for a screen: at `pixelRatio`, the scene from full scale down to its floor, then lower
  // pixel ratios (down to 1) keeping the scene's pixels, then the scene lower still. `startScene`
  // picks the first rung (the largest scene scale not above it). With `adaptScene` false the scene
  // keeps `startScene` and only the pixel ratio moves. `start` gets the first rung's index.
  static std::vector<DrawResolution> Ladder(float pixelRatio, float startScene, bool adaptScene,
                                            size_t& start);

  // One drawn frame, `seconds` after the one before. True when the resolution changed.
  bool Frame(double seconds);

  const DrawResolution& Current() const { return levels_[level_]; }
  size_t Level() const { return level_; }
  const std::vector<DrawResolution>& Levels() const { return levels_; }
  // Changes so far, down and up (a try undone counts as both).
  int Changes() const { return changes_; }

 private:
  void Move(size_t to);
  double SlowSeconds() const;
  double FastSeconds() const;

  std::vector<DrawResolution> levels_;
  FrameBudgetConfig config_;
  size_t level_ = 0;
  std::vector<double> window_;
  double windowTime_ = 0;
  int settle_ = 0;       // frames left out after a change (new pictures are made then)
  double goodTime_ = 0;  // at the display's rate since the last change or slow window
  double tryWait_;       // how long goodTime_ must be before the next finer rung is tried
  bool trying_ = false;  // the current rung is a try: a slow first window undoes it
  bool reachedByTry_ = false;
  int slowWindows_ = 0;  // in a row
  int changes_ = 0;
};

}  // namespace eng::sdl
