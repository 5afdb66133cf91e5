#pragma once
// App events: pause, focus and quit, posted by the backend at any moment and delivered at the
// start of the next frame (or at once) to every live behaviour, in creation order. Quit is
// delivered once. The game's own wish to quit is kept here for the backend to read.
#include <vector>

namespace eng {

class Behaviour;
class Log;

class AppEvents {
 public:
  void PostPause(bool paused) { pauses_.push_back(paused); }
  void PostFocus(bool focused) { focuses_.push_back(focused); }
  void PostQuit() { quitPosted_ = true; }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  bool QuitDelivered() const { return quitDelivered_; }

  // Delivers what was posted since the last call: pauses, then focus changes, then quit. The list
  // may grow meanwhile (a callback making behaviours); those made during a delivery miss it.
  void DeliverPosted(const std::vector<Behaviour*>& to, Log& log);
  void DeliverQuit(const std::vector<Behaviour*>& to, Log& log);

 private:
  template <class Fn>
  static void ToLive(const std::vector<Behaviour*>& to, Log& log, const char* what, Fn&& fn);

  std::vector<bool> pauses_;  // true paused, false resumed
  std::vector<bool> focuses_;
  bool quitPosted_ = false;
  bool quitRequested_ = false;
  bool quitDelivered_ = false;
};

}  // namespace eng
