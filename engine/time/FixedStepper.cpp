#include "time/FixedStepper.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Step lengths like 1/60 s are not exact in binary: two half-steps of 1/120 s must still make one
// step, so a step is due when the accumulator is within this fraction of a step of it.
constexpr double kTolerance = 1e-6;
}  // namespace

FixedStepper::FixedStepper(double stepSeconds, int maxStepsPerFrame)
    : step_(std::isfinite(stepSeconds) && stepSeconds > 0 ? stepSeconds : kDefaultStepSeconds),
      maxSteps_(maxStepsPerFrame > 0
                    ? maxStepsPerFrame
                    : std::max(static_cast<int>(std::floor(kStallSeconds / step_ + kTolerance)), 1)) {}

int FixedStepper::Advance(double realSeconds) {
  if (std::isfinite(realSeconds) && realSeconds > 0) accumulated_ += realSeconds;
  const double due = std::floor(accumulated_ / step_ + kTolerance);
  if (due > maxSteps_) {
    dropped_ += static_cast<long>(std::min(due - maxSteps_, 1e15));
    accumulated_ = 0;
    return maxSteps_;
  }
  const int steps = static_cast<int>(due);
  accumulated_ = std::max(accumulated_ - steps * step_, 0.0);
  return steps;
}

int StepThenDraw(FixedStepper& stepper, double realSeconds, const std::function<bool()>& step,
                 const std::function<void()>& draw) {
  const int due = stepper.Advance(realSeconds);
  int ran = 0;
  while (ran < due) {
    ++ran;
    if (!step()) return ran;
  }
  if (draw) draw();
  return ran;
}

}  // namespace eng
