#pragma once
// The one stepping routine of every loop (headless, offscreen, window, browser): real seconds go in,
// the world advances in whole fixed steps of game time, then the frame is drawn once. Rules written
// "per frame" therefore run at the same rate whatever the display draws at.
//
//   eng::FixedStepper stepper(1.0 / 60);
//   each display frame:  eng::StepThenDraw(stepper, realSeconds, [&] { return StepOnce(); }, [&] { Draw();
//   });
#include <functional>

namespace eng {

class FixedStepper {
 public:
  static constexpr double kDefaultStepSeconds = 1.0 / 60.0;
  // A frame gap longer than this is a stall (a dragged window, a debugger, a tab brought back): the
  // steps beyond it are dropped. Anything shorter is caught up in full, so a slow display (a weak
  // phone drawing 12 frames a second) still runs the world at its real speed.
  static constexpr double kStallSeconds = 0.25;

  // `stepSeconds` <= 0 or not finite falls back to the default; `maxStepsPerFrame` <= 0 means the
  // steps of kStallSeconds (15 at 1/60 s).
  explicit FixedStepper(double stepSeconds = kDefaultStepSeconds, int maxStepsPerFrame = 0);

  // Adds `realSeconds` (negative or not finite counts as 0) and returns how many whole steps are due,
  // at most the cap. A backlog beyond the cap (a stall) is dropped, so the world slows down for that
  // frame instead of spiralling.
  int Advance(double realSeconds);

  double StepSeconds() const { return step_; }
  float Dt() const { return static_cast<float>(step_); }
  int MaxStepsPerFrame() const { return maxSteps_; }
  // Real time accumulated but not yet stepped, as a fraction of a step (0 <= alpha < 1).
  double Alpha() const { return accumulated_ / step_; }
  // Steps dropped so far because of the cap.
  long DroppedSteps() const { return dropped_; }
  // Forgets the accumulated time (after a pause, when the clock starts afresh).
  void Reset() { accumulated_ = 0; }

 private:
  double step_;
  int maxSteps_;
  double accumulated_ = 0;
  long dropped_ = 0;
};

// Runs the steps due for `realSeconds`, then draws once. `step` advances the world by one fixed step
// and returns false to stop early (the app is quitting: no more steps, nothing drawn). `draw` may be
// empty (headless). Returns the number of steps run.
int StepThenDraw(FixedStepper& stepper, double realSeconds, const std::function<bool()>& step,
                 const std::function<void()>& draw);

}  // namespace eng
