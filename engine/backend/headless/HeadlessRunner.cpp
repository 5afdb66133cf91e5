#include "headless/HeadlessRunner.h"

#include <cmath>

#include "input/Script.h"
#include "scene/World.h"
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
  const long total = static_cast<long>(std::llround(seconds * fps_));
  const long start = frames_;
  while (frames_ - start < total && !world_.QuitDelivered() && !world_.QuitRequested()) Frame();
  world_.DeliverQuitNow();
  return frames_ - start;
}

}  // namespace eng
