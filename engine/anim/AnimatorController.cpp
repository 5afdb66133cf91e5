/*
 * Builds the description of a state machine that an Animator plays, with parameters, states and
 * transitions referring to each other by name. The building calls return the controller so they
 * can be chained, and they accept names not added yet. Problems checks the references afterwards
 * and returns readable lines, which the Animator logs.
 */
#include "anim/AnimatorController.h"

#include <algorithm>
#include <sstream>

namespace eng {

// A repeated name replaces the old entry in place, type and default included, so the indices of
// the other parameters do not move.
AnimatorController& AnimatorController::AddParam(AnimParam p) {
  const int i = ParamIndex(p.name);
  if (i >= 0)
    params_[static_cast<size_t>(i)] = std::move(p);
  else
    params_.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  return AddParam({std::move(name), AnimParamType::Trigger});
}
AnimatorController& AnimatorController::AddBool(std::string name, bool v) {
  return AddParam({std::move(name), AnimParamType::Bool, v});
}
AnimatorController& AnimatorController::AddInt(std::string name, int v) {
  return AddParam({std::move(name), AnimParamType::Int, false, v});
}
AnimatorController& AnimatorController::AddFloat(std::string name, float v) {
  return AddParam({std::move(name), AnimParamType::Float, false, 0, v});
}

AnimatorController& AnimatorController::AddState(AnimState state) {
  // The first state added becomes the default, unless SetDefaultState has already named one.
  if (defaultState_.empty()) defaultState_ = state.name;
  // The Animator sends events in stored order, so they must be sorted by time; the stable sort
  // keeps events of equal time in the order given.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  const int i = StateIndex(state.name);
  if (i >= 0)
    states_[static_cast<size_t>(i)] = std::move(state);
  else
    states_.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimTransition transition) {
  // Order is priority here, since the Animator takes the first transition that holds; duplicates
  // are kept.
  transitions_.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string name) {
  // The name is not checked, so it may be set before its state is added.
  defaultState_ = std::move(name);
  return *this;
}

int AnimatorController::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
// Must agree with the type tests in Animator::Holds: a new condition kind needs a case in both.
AnimParamType Needs(AnimConditionKind k) {
  switch (k) {
    case AnimConditionKind::Trigger:
      return AnimParamType::Trigger;
    case AnimConditionKind::BoolIs:
      return AnimParamType::Bool;
    case AnimConditionKind::IntEquals:
    case AnimConditionKind::IntNotEquals:
    case AnimConditionKind::IntGreater:
    case AnimConditionKind::IntLess:
      return AnimParamType::Int;
    case AnimConditionKind::FloatGreater:
    case AnimConditionKind::FloatLess:
      return AnimParamType::Float;
  }
  return AnimParamType::Trigger;
}
const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Trigger:
      return "trigger";
    case AnimParamType::Bool:
      return "bool";
    case AnimParamType::Int:
      return "int";
    case AnimParamType::Float:
      return "float";
  }
  return "?";
}
}  // namespace

// Gathers all findings instead of stopping at the first, and changes nothing. The controller can
// still be played: the Animator passes over transitions with an unknown target or parameter.
std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  if (!states_.empty() && StateIndex(defaultState_) < 0)
    out.push_back("default state " + defaultState_ + " is unknown");
  for (const auto& s : states_) {
    if (!s.speedParameter.empty()) {
      const int p = ParamIndex(s.speedParameter);
      if (p < 0 || params_[static_cast<size_t>(p)].type != AnimParamType::Float)
        out.push_back("state " + s.name + ": speed parameter " + s.speedParameter +
                      " is not a float parameter");
    }
    // Both ends of the clip are allowed, so a 2 s clip accepts an event at 2. The max treats a
    // negative length as 0, where only an event at 0 goes unreported.
    for (const auto& e : s.events)
      if (e.time < 0.f || e.time > std::max(s.length, 0.f)) {
        // A stream prints 0.5 as it is, where std::to_string would give 0.500000.
        std::ostringstream line;
        line << "state " << s.name << ": event " << e.op << " at " << e.time << " s is outside its clip ("
             << s.length << " s)";
        out.push_back(line.str());
      }
  }
  for (const auto& t : transitions_) {
    const std::string from = t.from.empty() ? std::string("any state") : t.from;
    // An empty source is valid and means any state, so only a named one is looked up.
    if (!t.from.empty() && StateIndex(t.from) < 0) out.push_back("transition from unknown state " + t.from);
    if (StateIndex(t.to) < 0) out.push_back("transition from " + from + " to unknown state " + t.to);
    // One transition can yield several lines, one for each condition whose parameter is unknown or
    // of the wrong type.
    for (const auto& c : t.conditions) {
      const int p = ParamIndex(c.parameter);
      if (p < 0)
        out.push_back("transition from " + from + " to " + t.to + ": unknown parameter " + c.parameter);
      else if (params_[static_cast<size_t>(p)].type != Needs(c.kind))
        out.push_back("transition from " + from + " to " + t.to + ": parameter " + c.parameter +
                      " is not a " + TypeName(Needs(c.kind)));
    }
  }
  return out;
}

}  // namespace eng
