/*
 * Drives an Animator through a small state machine in frames of 1/64 s and checks its state, its
 * clip time and the clip events it sends. Tests set parameters or call Play, then Step the world
 * so the animator acts on them; Advance moves the animator alone by a chosen time. Recorders on
 * the same object append events with their frame number to one shared list, which the tests
 * compare.
 */
#include <gtest/gtest.h>

#include "anim/Animator.h"
#include "support/WorldFixture.h"

namespace {

using eng::AnimCondition;
using eng::AnimConditionKind;
using eng::AnimState;
using eng::AnimTransition;

// A small fight controller: Idle <-> Walk on "Fighting", Walk -> Punch on Combo 2, Punch back to
// Idle at its end, Idle -> Lose on Combo above 3, any state -> Win on the "Victory" trigger.
eng::AnimatorControllerRef FightController() {
  auto c = std::make_shared<eng::AnimatorController>("fight");
  // WalkSpeed starts at 1, so Walk runs at normal speed until a test changes it.
  c->AddTrigger("Victory").AddBool("Fighting").AddInt("Combo").AddFloat("WalkSpeed", 1.f);
  c->AddState({"Idle", 1.f, true, 1.f, "", {{0.f, "IdleStart"}, {0.5f, "IdleHalf"}}});
  c->AddState({"Walk", 1.f, true, 1.f, "WalkSpeed", {}});
  // Event times are seconds into the clip, not fractions: 0.25 in this 0.5 s clip falls on frame
  // 16 of 32.
  c->AddState({"Punch", 0.5f, false, 1.f, "", {{0.25f, "Attack"}}});
  c->AddState({"Win", 2.f, false, 1.f, "", {}});
  c->AddState({"Lose", 2.f, false, 1.f, "", {}});
  // Order matters from here on: when several transitions out of a state hold on one frame, the
  // first added is taken.
  c->AddTransition({"Idle", "Walk", {AnimCondition::Bool("Fighting", true)}});
  c->AddTransition({"Walk", "Idle", {AnimCondition::Bool("Fighting", false)}});
  c->AddTransition({"Walk", "Punch", {AnimCondition::Int("Combo", AnimConditionKind::IntEquals, 2)}});
  // With no conditions, the exit time alone decides: 1 means the clip has played through once.
  c->AddTransition({"Punch", "Idle", {}, 1.f});
  c->AddTransition({"Idle", "Lose", {AnimCondition::Int("Combo", AnimConditionKind::IntGreater, 3)}});
  c->AddTransition({"", "Win", {AnimCondition::Trigger("Victory")}});
  return c;
}

// Notes each event with the frame it came on, under a tag that tells several recorders apart. out
// must be set before the first event, as it is used unchecked; react is optional and runs after
// the entry is stored, so an event that changes the state is still in the list.
struct Recorder : eng::Behaviour, eng::AnimationEventReceiver {
  std::string tag;
  std::vector<std::pair<int64_t, std::string>>* out = nullptr;
  std::function<void(const std::string&)> react;
  void OnAnimationEvent(const std::string& op) override {
    out->push_back({GetWorld().GetTime().frameCount, tag + op});
    if (react) react(op);
  }
};

class AnimatorTest : public test::WorldFixture {
 protected:
  // Built in this order: the animator needs obj, and the recorder needs both obj and the list it
  // writes to.
  eng::SceneObject& obj = world->Create("boxer");
  eng::Animator& anim = obj.Add<eng::Animator>(FightController());
  std::vector<std::pair<int64_t, std::string>> events;
  Recorder& rec = AddRecorder("");

  Recorder& AddRecorder(std::string tag) {
    auto& r = obj.Add<Recorder>();
    r.tag = std::move(tag);
    r.out = &events;
    return r;
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.second);
    return out;
  }
};

TEST_F(AnimatorTest, TransitionsByBoolIntAndExitTime) {
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  anim.SetBool("Fighting", true);
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Walk");
  anim.SetInteger("Combo", 1);
  Step(4);
  EXPECT_EQ(anim.CurrentStateName(), "Walk");
  anim.SetInteger("Combo", 2);
  anim.SetBool("Fighting", false);  // both hold: the first added (Walk -> Idle) wins
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  anim.SetBool("Fighting", true);
  // One transition is taken per frame, so reaching Punch from Idle needs two.
  Step(2);  // Idle -> Walk, then Walk -> Punch
  EXPECT_EQ(anim.CurrentStateName(), "Punch");
  anim.SetInteger("Combo", 0);
  Step(31);
  EXPECT_EQ(anim.CurrentStateName(), "Punch");
  Step();  // 32 x 1/64 s = the clip's 0.5 s: exit time 1 reached
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  // Idle -> Walk was added before Idle -> Lose and would win while Fighting is true.
  anim.SetBool("Fighting", false);
  anim.SetInteger("Combo", 3);  // not above 3
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  anim.SetInteger("Combo", 4);
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Lose");
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  anim.SetTrigger("Victory");
  EXPECT_TRUE(anim.GetTrigger("Victory"));
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Win");
  EXPECT_FALSE(anim.GetTrigger("Victory"));
  Step(10);
  EXPECT_EQ(anim.CurrentStateName(), "Win");  // no re-entry from any state into itself
  // The entering frame adds no time, so the ten frames after it give 10/64 s of a 2 s clip.
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 10.f / 64.f / 2.f);
  // A reset trigger takes no transition.
  anim.Play("Idle");
  anim.SetTrigger("Victory");
  anim.ResetTrigger("Victory");
  Step();
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ClipEventsFireOncePerCrossingOnTheirFrame) {
  Step(130);  // Idle loops every 64 frames: events at 0 and 0.5 of every loop
  // Entering Idle at time 0 counts as crossing its first event, hence frame 1; the loop point at
  // frame 64 crosses it again.
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {1, "IdleStart"}, {32, "IdleHalf"}, {64, "IdleStart"}, {96, "IdleHalf"}, {128, "IdleStart"}};
  EXPECT_EQ(events, expected);
  // A one-shot clip sends its event once, 16 frames (0.25 s) after it was entered.
  events.clear();
  anim.Play("Punch");
  Step(60);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], (std::pair<int64_t, std::string>{130 + 16, "Attack"}));
  const auto ops = Ops();
  // Punch goes back to Idle after 32 frames and Idle's own events may follow, so only Attack is
  // counted.
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "Attack"), 1);
}

TEST_F(AnimatorTest, LargeStepsSendEveryCrossedEventInOrder) {
  // Crosses 0, 0.5, 1, 1.5 and 2 s; the next half at 2.5 s is not reached.
  anim.Advance(2.25f);  // two and a quarter loops of Idle in one step
  EXPECT_EQ(Ops(), (std::vector<std::string>{"IdleStart", "IdleHalf", "IdleStart", "IdleHalf", "IdleStart"}));
}

TEST_F(AnimatorTest, SpeedParameterAnimatorSpeedAndTimeScaleMultiply) {
  anim.SetBool("Fighting", true);  // keeps Walk
  anim.Play("Walk");
  anim.SetFloat("WalkSpeed", 2.f);
  Step(16);
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 0.5f);
  anim.Play("Walk");
  anim.speed = 0.5f;
  world->SetTimeScale(0.5f);
  Step(16);
  // Play restarted the clip from 0, so this is 0.25 s x 2 x 0.5 x 0.5 = 0.125.
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 0.125f);
  anim.SetFloat("WalkSpeed", -1.f);  // counts as stopped
  Step(16);
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 0.125f);
}

TEST_F(AnimatorTest, EventsGoToEveryReceiverInOrderAndAStateChangeStopsTheRest) {
  AddRecorder("second:");
  auto& off = AddRecorder("off:");
  off.SetEnabled(false);
  rec.react = [this](const std::string& op) {
    if (op == "IdleStart") anim.Play("Punch");
  };
  anim.Advance(0.75f);  // IdleStart, then IdleHalf would follow, but the state changed
  // The event being sent still reaches the second receiver; only later events are dropped. The
  // disabled recorder hears nothing.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"IdleStart", "second:IdleStart"}));
  EXPECT_EQ(anim.CurrentStateName(), "Punch");
  // The rest of the 0.75 s is not spent on the new state.
  EXPECT_EQ(anim.StateSeconds(), 0.f);
}

TEST_F(AnimatorTest, PlayEntersAStateAndUnknownNamesLogOnce) {
  anim.Play("Lose");
  EXPECT_EQ(anim.CurrentStateName(), "Lose");
  EXPECT_EQ(anim.NormalizedTime(), 0.f);
  anim.Play("Dance");
  anim.Play("Dance");
  anim.SetBool("Nope", true);
  anim.SetInteger("Fighting", 1);  // a bool, not an int
  EXPECT_EQ(anim.CurrentStateName(), "Lose");
  EXPECT_FALSE(anim.GetBool("Fighting"));
  EXPECT_EQ(world->GetLog().Count("Animator on boxer: no state Dance"), 1);
  EXPECT_TRUE(world->GetLog().Contains("Animator on boxer: no parameter Nope"));
  EXPECT_TRUE(world->GetLog().Contains("Animator on boxer: wrong type for parameter Fighting"));
}

TEST_F(AnimatorTest, SwappingTheControllerResetsParametersAndState) {
  anim.SetBool("Fighting", true);
  anim.SetFloat("WalkSpeed", 3.f);
  Step();
  ASSERT_EQ(anim.CurrentStateName(), "Walk");
  auto other = std::make_shared<eng::AnimatorController>("pose");
  other->AddFloat("WalkSpeed", 0.25f);
  other->AddState({"Stand", 1.f, true, 1.f, "", {{0.5f, "Blink"}}});
  other->AddState({"Sit", 1.f, false, 1.f, "", {}});
  other->SetDefaultState("Sit");
  anim.SetController(other);
  EXPECT_EQ(anim.CurrentStateName(), "Sit");
  // The 3 set under the old controller is not carried over to the parameter of the same name.
  EXPECT_EQ(anim.GetFloat("WalkSpeed"), 0.25f);
  anim.Play("Stand");
  events.clear();
  Step(32);
  EXPECT_EQ(Ops(), (std::vector<std::string>{"Blink"}));
  anim.SetController(FightController());
  EXPECT_EQ(anim.CurrentStateName(), "Idle");
  EXPECT_FALSE(anim.GetBool("Fighting"));
  EXPECT_EQ(anim.GetFloat("WalkSpeed"), 1.f);
}

TEST_F(AnimatorTest, ControllerProblemsAreLoggedOnceAndBadTransitionsAreNeverTaken) {
  auto bad = std::make_shared<eng::AnimatorController>("bad");
  bad->AddBool("Go");
  bad->AddState({"A", 1.f, true, 1.f, "Missing", {{2.f, "Late"}}});
  bad->AddTransition({"A", "Nowhere", {AnimCondition::Bool("Go", true)}});
  bad->AddTransition({"A", "A", {AnimCondition::Trigger("Go")}});  // Go is a bool
  // The four: an unknown speed parameter, an event at 2 s in a 1 s clip, an unknown target state,
  // and a trigger condition on a bool.
  EXPECT_EQ(bad->Problems().size(), 4u);
  anim.SetController(bad);
  anim.SetController(bad);
  EXPECT_EQ(world->GetLog().Count("Animator controller bad: transition from A to unknown state Nowhere"), 1);
  anim.SetBool("Go", true);
  Step(4);
  EXPECT_EQ(anim.CurrentStateName(), "A");
}

}  // namespace
