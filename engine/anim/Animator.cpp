/*
 * Plays a state machine whose states, transitions and parameter list sit in a shared controller,
 * while the current state, its clock and the parameter values are kept here. A frame's step moves
 * the clock, sends the clip events it passed, then looks for a transition to take. Entering a
 * state raises a serial number, by which the code that sends events notices that a receiver has
 * entered a state meanwhile.
 */
#include "anim/Animator.h"

#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

namespace {
const std::string kNoState;
constexpr double kMaxLoopsPerStep = 64;  // a tiny looping clip cannot flood one frame with events
}  // namespace

void Animator::SetController(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  // Values are matched to the controller's parameters by index, so they are rebuilt in the same
  // order; the parameter list must not grow or be reordered afterwards.
  values_.clear();
  state_ = -1;
  if (!controller_) return;
  for (const auto& p : controller_->Parameters())
    values_.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
  // An unknown default name falls back to the first state; with no states at all, state_ stays -1
  // and Advance does nothing.
  int start = controller_->StateIndex(controller_->DefaultState());
  if (start < 0 && !controller_->States().empty()) start = 0;
  if (start >= 0) Enter(start);
  // Before OnCreated the world's log is out of reach, so a controller given to the constructor is
  // reported from there.
  if (attached_) LogProblems();
}

void Animator::OnCreated() {
  attached_ = true;
  LogProblems();
}

void Animator::LogProblems() {
  if (!controller_ || loggedFor_ == controller_.get()) return;
  loggedFor_ = controller_.get();
  for (const auto& p : controller_->Problems())
    GetWorld().GetLog().Warning("Animator controller " + controller_->Name() + ": " + p);
}

// The key joins complaint and name, so one name can be logged once for each kind of trouble.
// Swapping the controller does not clear the set.
void Animator::Warn(std::string_view what, std::string_view name) const {
  std::string key = std::string(what) + " " + std::string(name);
  if (warned_.count(key)) return;
  GetWorld().GetLog().Warning("Animator on " + Object().name + ": " + key);
  warned_.insert(std::move(key));
}

// Gives an index valid for both the controller's parameters and values_, or -1 after a warning,
// which setters ignore and getters turn into false or 0.
int Animator::Param(std::string_view name, AnimParamType type) const {
  if (!controller_) {
    Warn("has no controller for parameter", name);
    return -1;
  }
  const int i = controller_->ParamIndex(name);
  if (i < 0) {
    Warn("no parameter", name);
    return -1;
  }
  if (controller_->Parameters()[static_cast<size_t>(i)].type != type) {
    Warn("wrong type for parameter", name);
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimParamType::Trigger); i >= 0) values_[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimParamType::Bool); i >= 0) values_[static_cast<size_t>(i)].b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, AnimParamType::Int); i >= 0) values_[static_cast<size_t>(i)].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, AnimParamType::Float); i >= 0) values_[static_cast<size_t>(i)].f = value;
}
bool Animator::GetTrigger(std::string_view name) const {
  const int i = Param(name, AnimParamType::Trigger);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name, AnimParamType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = Param(name, AnimParamType::Int);
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name, AnimParamType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}

// Skips transitions and their conditions, leaves set triggers alone, and restarts the state even
// if it is the current one.
void Animator::Play(std::string_view stateName) {
  const int i = controller_ ? controller_->StateIndex(stateName) : -1;
  if (i < 0) {
    Warn("no state", stateName);
    return;
  }
  Enter(i);
}

const std::string& Animator::CurrentStateName() const {
  if (!controller_ || state_ < 0) return kNoState;
  return controller_->States()[static_cast<size_t>(state_)].name;
}

float Animator::NormalizedTime() const {
  if (!controller_ || state_ < 0) return 0.f;
  const float len = controller_->States()[static_cast<size_t>(state_)].length;
  // A clip without length counts as finished, so an exit time of up to 1 is met at once.
  return len > 0.f ? static_cast<float>(stateTime_ / len) : 1.f;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0.0;
  fresh_ = true;
  // Raised on re-entering the same state too, which a comparison of state_ would miss.
  ++serial_;
}

void Animator::OnFrame() {
  Advance(GetWorld().GetTime().deltaTime);
}

void Animator::Advance(float dt) {
  if (!controller_ || state_ < 0) return;
  const AnimatorControllerRef keep = controller_;  // a receiver may swap the controller
  const AnimState& st = keep->States()[static_cast<size_t>(state_)];
  double mult = static_cast<double>(speed) * st.speed;
  // A speed parameter that is missing or not a float is ignored. With speed 1, state speed 2 and a
  // parameter of 0.25, the clip runs at 0.5.
  if (!st.speedParameter.empty()) {
    const int p = keep->ParamIndex(st.speedParameter);
    if (p >= 0 && keep->Parameters()[static_cast<size_t>(p)].type == AnimParamType::Float)
      mult *= values_[static_cast<size_t>(p)].f;
  }
  const double d = dt > 0.f && mult > 0.0 ? dt * mult : 0.0;  // also turns NaN into 0
  const uint64_t serial = serial_;
  // While time stands still a clip with length keeps fresh_ set, so its event at 0 waits for the
  // first real advance; transitions are still tried. A still pose goes in regardless, or its
  // events would never be sent at zero speed.
  if (d > 0.0 || st.length <= 0.f) {
    const double from = stateTime_;
    const bool includeFrom = fresh_;
    // Flag and clock are updated before sending, because a receiver may call Enter, and writing
    // them afterwards would spoil the new state's start.
    fresh_ = false;
    stateTime_ += d;
    SendEvents(st, from, stateTime_, includeFrom);
    if (serial_ != serial) return;  // an event changed the state: its transitions wait a frame
  }
  TryTransitions();
}

void Animator::SendEvents(const AnimState& st, double from, double to, bool includeFrom) {
  const uint64_t serial = serial_;
  // The window leaves out its start and takes in its end, so an event exactly where two steps meet
  // is sent once, by the earlier step.
  auto inWindow = [&](double at) { return (includeFrom ? at >= from : at > from) && at <= to; };
  if (st.length <= 0.f) {  // a still pose: every event once, on entering
    if (!includeFrom) return;
    for (const auto& e : st.events) {
      Send(e.op);
      if (serial_ != serial || !IsActiveAndEnabled()) return;
    }
    return;
  }
  const double len = st.length;
  // A clip that does not loop makes only the pass k = 0, so nothing is sent past its end.
  double kFirst = 0.0, kLast = 0.0;
  if (st.loop) {
    // With length 1, a step from 0.9 to 1.2 tries loops -1 to 1; an event at 0.1 falls at -0.9,
    // 0.1 and 1.1, and only 1.1 is in the window.
    kFirst = std::floor(from / len) - 1.0;  // an event at the clip's end belongs to the loop before
    kLast = std::floor(to / len);
    // Drops the oldest loops and keeps the latest: if kLast is 1000, sending starts at loop 936.
    if (kLast - kFirst > kMaxLoopsPerStep) kFirst = kLast - kMaxLoopsPerStep;
  }
  for (double k = kFirst; k <= kLast; k += 1.0) {
    for (const auto& e : st.events) {
      if (e.time < 0.f || e.time > st.length) continue;
      const double at = k * len + e.time;
      if (at < 0.0 || !inWindow(at)) continue;
      Send(e.op);
      // Stops as soon as a receiver enters a state or the animator is no longer active.
      if (serial_ != serial || !IsActiveAndEnabled()) return;
    }
  }
}

void Animator::Send(const std::string& op) {
  bool any = false;
  // The stop test lies between events, so the remaining receivers still get this event when an
  // earlier one changes the state.
  for (auto* b : Object().GetAll<Behaviour>()) {
    auto* r = dynamic_cast<AnimationEventReceiver*>(b);
    if (!r || !b->Enabled()) continue;
    any = true;
    r->OnAnimationEvent(op);
  }
  if (!any) Warn("has no receiver for clip event", op);
}

// All conditions must hold together, and a transition with neither condition nor exit time is
// never taken. The exit time is compared with unwrapped time, so 0.75 on a looping clip stays met
// in later loops.
bool Animator::Holds(const AnimTransition& t) const {
  if (t.conditions.empty() && !t.exitTime) return false;
  if (t.exitTime && NormalizedTime() < *t.exitTime) return false;
  for (const auto& c : t.conditions) {
    const int p = controller_->ParamIndex(c.parameter);
    if (p < 0) return false;
    const AnimParamType type = controller_->Parameters()[static_cast<size_t>(p)].type;
    const Value& v = values_[static_cast<size_t>(p)];
    bool ok = false;
    switch (c.kind) {
      case AnimConditionKind::Trigger:
        ok = type == AnimParamType::Trigger && v.b;
        break;
      case AnimConditionKind::BoolIs:
        ok = type == AnimParamType::Bool && v.b == c.boolValue;
        break;
      case AnimConditionKind::IntEquals:
        ok = type == AnimParamType::Int && v.i == c.intValue;
        break;
      case AnimConditionKind::IntNotEquals:
        ok = type == AnimParamType::Int && v.i != c.intValue;
        break;
      case AnimConditionKind::IntGreater:
        ok = type == AnimParamType::Int && v.i > c.intValue;
        break;
      case AnimConditionKind::IntLess:
        ok = type == AnimParamType::Int && v.i < c.intValue;
        break;
      case AnimConditionKind::FloatGreater:
        ok = type == AnimParamType::Float && v.f > c.floatValue;
        break;
      case AnimConditionKind::FloatLess:
        ok = type == AnimParamType::Float && v.f < c.floatValue;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first pass tries transitions with an empty source, which apply in any state, the second
// those from the current state. Within a pass the first that holds wins, in the order they were
// added.
bool Animator::TryTransitions() {
  const std::string& current = CurrentStateName();
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : controller_->Transitions()) {
      if (pass == 0 ? !t.from.empty() : t.from != current) continue;
      const int target = controller_->StateIndex(t.to);
      if (target < 0) continue;
      // Without this, a bool that stays true would restart its target state on every step.
      if (pass == 0 && target == state_ && !t.canTransitionToSelf) continue;
      if (!Holds(t)) continue;
      // Only the transition taken uses up its triggers; one that fails on another condition leaves
      // them set. Holds has already proved that these parameters exist.
      for (const auto& c : t.conditions)
        if (c.kind == AnimConditionKind::Trigger)
          values_[static_cast<size_t>(controller_->ParamIndex(c.parameter))].b = false;
      Enter(target);
      return true;
    }
  }
  return false;
}

}  // namespace eng
