#include "headless/HeadlessRunner.h"

#include <cmath>
#include <limits>

#include "scene/World.h"
#include "script/Script.h"
#include "time/FixedStepper.h"

namespace eng {

HeadlessRunner::HeadlessRunner(World& world, ScriptRunner* script, int fps)
    : world_(world), script_(script), fps_(fps > 0 ? fps : 60), stepper_(1.0 / fps_) {}

void HeadlessRunner::Frame() {
  // A frame lasts exactly one step here: the shared routine runs it and draws nothing.
  StepThenDraw(stepper_, stepper_.StepSeconds(),
               [this] {
                 if (script_) script_->BeforeFrame(world_, Seconds());
                 world_.Step(Dt());
                 ++frames_;
                 return true;
               },
               {});
}

long HeadlessRunner::Run(double seconds) {
  // Saturated, so a huge or non-finite span never overflows the frame count.
  const double frames = seconds * fps_;
  const long total = !(frames > 0) ? 0
                     : frames >= static_cast<double>(std::numeric_limits<long>::max())
                         ? std::numeric_limits<long>::max()
                         : static_cast<long>(std::llround(frames));
  const long start = frames_;
  while (frames_ - start < total && !world_.QuitDelivered() && !world_.QuitRequested()) Frame();
  world_.DeliverQuitNow();
  return frames_ - start;
}

}  // namespace eng
