/*
 * Carries a network's ad events to the main thread: Post queues them under a mutex, and the frame
 * pump that Install adds to the world drains the queue through Pump.
 */
#include "ads/AdMediation.h"

#include "scene/World.h"

namespace eng {

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
  }
  return "?";
}

void AdMediation::Install(World& world, const std::shared_ptr<AdMediation>& network) {
  world.SetService<AdMediation>(network);
  std::weak_ptr<AdMediation> weak = network;
  world.AddFramePump([weak] {
    if (auto n = weak.lock()) n->Pump();
  });
}

void AdMediation::Post(std::function<void()> event) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(event));
}

void AdMediation::Pump() {
  Update();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out under the lock and run after its release, so a handler can call Post without
    // deadlocking.
    due.swap(queue_);
  }
  for (auto& e : due) e();
}

size_t AdMediation::QueuedEvents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace eng
