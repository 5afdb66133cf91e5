#pragma once
// An animator controller: the shared, read-only description of a state machine that Animator
// behaviours run. Parameters (with defaults), states (clip length, loop, speed, clip events) and
// transitions (from one state or from any state, conditions on parameters, exit time).
//
// Transitions switch at once (no blending: nothing here poses a skeleton). Per frame an animator
// checks the transitions from any state first, then those from its current state, each list in the
// order added; the first whose conditions all hold is taken, and the triggers its conditions name
// are consumed. A transition with no conditions and no exit time is never taken.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimParamType { Trigger, Bool, Int, Float };

struct AnimParam {
  std::string name{};
  AnimParamType type = AnimParamType::Trigger;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0.f;
};

// A clip event: at `time` seconds into the clip, `op` is sent to the animator's object.
struct ClipEvent {
  float time = 0.f;
  std::string op{};
};

struct AnimState {
  std::string name{};
  float length = 1.f;  // clip seconds; 0 or less: a still pose (normalised time 1 at once)
  bool loop = false;
  float speed = 1.f;             // the state's own speed multiplier
  std::string speedParameter{};  // optional float parameter multiplying the speed
  std::vector<ClipEvent> events{};
};

enum class AnimConditionKind {
  Trigger,    // the trigger is set
  BoolIs,     // bool == boolValue
  IntEquals,  // int == intValue
  IntNotEquals,
  IntGreater,    // int > intValue
  IntLess,       // int < intValue
  FloatGreater,  // float > floatValue
  FloatLess,     // float < floatValue
};

struct AnimCondition {
  std::string parameter{};
  AnimConditionKind kind = AnimConditionKind::Trigger;
  bool boolValue = true;
  int intValue = 0;
  float floatValue = 0.f;

  static AnimCondition Trigger(std::string p) { return {std::move(p), AnimConditionKind::Trigger}; }
  static AnimCondition Bool(std::string p, bool v) { return {std::move(p), AnimConditionKind::BoolIs, v}; }
  static AnimCondition Int(std::string p, AnimConditionKind k, int v) { return {std::move(p), k, true, v}; }
  static AnimCondition Float(std::string p, AnimConditionKind k, float v) {
    return {std::move(p), k, true, 0, v};
  }
};

struct AnimTransition {
  std::string from{};  // empty: from any state
  std::string to{};
  std::vector<AnimCondition> conditions{};
  // Taken only once the state's normalised time (since entering, not wrapped) reaches this.
  std::optional<float> exitTime{};
  bool canTransitionToSelf = false;  // for any-state transitions: may re-enter the current state
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // Building. A second parameter or state of the same name replaces the first.
  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  AnimatorController& AddInt(std::string name, int defaultValue = 0);
  AnimatorController& AddFloat(std::string name, float defaultValue = 0.f);
  AnimatorController& AddState(AnimState state);  // the first state added is the default
  AnimatorController& AddTransition(AnimTransition transition);
  AnimatorController& SetDefaultState(std::string name);

  const std::vector<AnimParam>& Parameters() const { return params_; }
  const std::vector<AnimState>& States() const { return states_; }
  const std::vector<AnimTransition>& Transitions() const { return transitions_; }
  const std::string& DefaultState() const { return defaultState_; }
  int ParamIndex(std::string_view name) const;  // -1 when unknown
  int StateIndex(std::string_view name) const;  // -1 when unknown

  // What does not fit together (unknown states or parameters, wrong parameter types, events
  // outside their clip), one line each; empty when sound.
  std::vector<std::string> Problems() const;

 private:
  AnimatorController& AddParam(AnimParam p);

  std::string name_;
  std::vector<AnimParam> params_;
  std::vector<AnimState> states_;
  std::vector<AnimTransition> transitions_;
  std::string defaultState_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace eng
