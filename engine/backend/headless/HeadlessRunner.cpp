#include "headless/HeadlessRunner.h"

#include <cmath>
#include <limits>

#include "scene/World.h"
#include "script/Script.h"

namespace eng {

HeadlessRunner::HeadlessRunner(World& world, ScriptRunner* script, int fps)
    : world_(world), script_(script), fps_(fps > 0 ? fps : 60) {}

void HeadlessRunner::Frame() {
  if (script_) script_->BeforeFrame(world_, Seconds());
  world_.Step(Dt());
  ++frames_;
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
