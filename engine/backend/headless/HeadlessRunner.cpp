#include "headless/HeadlessRunner.h"

#include <cmath>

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
  const long total = static_cast<long>(std::llround(seconds * fps_));
  const long start = frames_;
  while (frames_ - start < total && !world_.QuitDelivered() && !world_.QuitRequested()) Frame();
  world_.DeliverQuitNow();
  return frames_ - start;
}

}  // namespace eng
