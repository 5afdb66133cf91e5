/*
 * Delivers app events to behaviours. Queued pauses go out first, then focus changes, then quit,
 * each through one loop that skips behaviours that are not live and keeps a throwing callback from
 * stopping the rest.
 */
#include "scene/AppEvents.h"

#include <utility>

#include "scene/Behaviour.h"
#include "scene/SceneObject.h"
#include "scene/Scheduler.h"

namespace eng {

// To every behaviour live when the delivery starts; a throw is logged and goes no further.
template <class Fn>
void AppEvents::ToLive(const std::vector<Behaviour*>& to, Log& log, const char* what, Fn&& fn) {
  const size_t n = to.size();
  for (size_t i = 0; i < n; ++i) {
    if (!to[i]->live_ || to[i]->destroyed_) continue;
    try {
      fn(*to[i]);
    } catch (...) {
      LogContainedFailure(log, what, to[i]->Object().name);
    }
  }
}

void AppEvents::DeliverPosted(const std::vector<Behaviour*>& to, Log& log) {
  if (pauses_.empty() && focuses_.empty() && !quitPosted_) return;  // most frames
  // The queue is emptied before its callbacks run, so a pause posted by one of them waits for the
  // next call.
  for (bool p : std::exchange(pauses_, {}))
    ToLive(to, log, "OnAppPause", [p](Behaviour& b) { b.OnAppPause(p); });
  for (bool f : std::exchange(focuses_, {}))
    ToLive(to, log, "OnAppFocus", [f](Behaviour& b) { b.OnAppFocus(f); });
  if (std::exchange(quitPosted_, false)) DeliverQuit(to, log);
}

void AppEvents::DeliverQuit(const std::vector<Behaviour*>& to, Log& log) {
  if (quitDelivered_) return;
  // Set before the callbacks, so a nested call returns at once.
  quitDelivered_ = true;
  ToLive(to, log, "OnAppQuit", [](Behaviour& b) { b.OnAppQuit(); });
}

}  // namespace eng
