#pragma once
// An animator: runs an AnimatorController on its object. Per frame (its OnFrame, frame step 4):
//  1. the current state's time advances by the scaled frame time x `speed` x the state's speed
//     (x its speed parameter, when it names one); a speed below 0 counts as 0;
//  2. clip events whose time the clip crossed in this advance are sent, in time order, also on
//     every loop: an event at t is sent when the clip time goes from before t to t or past it (an
//     event at 0 is sent on the first advance in the state);
//  3. at most one transition is taken (see AnimatorController), and the new state starts at 0.
// Events go to every enabled behaviour of the animator's object that is an AnimationEventReceiver,
// in the object's order. If one of them changes the state (Play, a controller swap), the rest of
// that frame's events of the old state are not sent.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "anim/AnimatorController.h"
#include "scene/Behaviour.h"

namespace eng {

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& op) = 0;
};

class Animator : public Behaviour {
 public:
  Animator() = default;
  explicit Animator(AnimatorControllerRef controller) { SetController(std::move(controller)); }

  float speed = 1.f;

  // Swapping the controller resets parameters to its defaults and enters its default state.
  // Problems of the controller are logged once per controller.
  void SetController(AnimatorControllerRef controller);
  const AnimatorControllerRef& Controller() const { return controller_; }

  // Unknown names, or a name of another type, log one line (once per name) and change nothing.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool GetTrigger(std::string_view name) const;  // set and not yet consumed
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // Enters a state at once, at time 0 (an unknown name logs one line and changes nothing).
  void Play(std::string_view stateName);
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
  // Time in the state over its clip length, since entering (1.5 = one and a half loops).
  float NormalizedTime() const;
  float StateSeconds() const { return static_cast<float>(stateTime_); }

  // One step by dt seconds (scaled); OnFrame calls it with the frame's scaled time.
  void Advance(float dt);
  void OnCreated() override;
  void OnFrame() override;

 private:
  struct Value {
    bool b = false;
    int i = 0;
    float f = 0.f;
  };
  int Param(std::string_view name, AnimParamType type) const;
  void Warn(std::string_view what, std::string_view name) const;
  void Enter(int state);
  void SendEvents(const AnimState& st, double from, double to, bool includeFrom);
  void LogProblems();
  bool Holds(const AnimTransition& t) const;
  bool TryTransitions();
  void Send(const std::string& op);

  AnimatorControllerRef controller_;
  std::vector<Value> values_;
  int state_ = -1;
  double stateTime_ = 0.0;  // seconds of clip time since entering (not wrapped)
  bool fresh_ = true;       // no advance yet in this state
  uint64_t serial_ = 0;     // changes with every state entry
  bool attached_ = false;   // OnCreated has run: the log can be reached
  const AnimatorController* loggedFor_ = nullptr;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
