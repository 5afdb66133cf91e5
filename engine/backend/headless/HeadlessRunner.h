#pragma once
// The headless backend: steps the world at a fixed dt, feeds scripted input, draws nothing.
#include <functional>

#include "time/FixedStepper.h"

namespace eng {
class World;
class ScriptRunner;

class HeadlessRunner {
 public:
  HeadlessRunner(World& world, ScriptRunner* script, int fps = 60);
  // Runs `seconds` of unscaled time (or until the app quits), then fires the app-quit event.
  // Returns the number of frames stepped.
  long Run(double seconds);
  // One frame: script, then the world's step.
  void Frame();
  double Seconds() const { return static_cast<double>(frames_) / fps_; }
  float Dt() const { return 1.f / static_cast<float>(fps_); }

 private:
  World& world_;
  ScriptRunner* script_;
  int fps_;
  FixedStepper stepper_;
  long frames_ = 0;
};

}  // namespace eng
