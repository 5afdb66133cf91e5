#include "Scenes/FightAnimation.h"

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using eng::AnimCondition;
using eng::AnimConditionKind;
using eng::AnimState;
using eng::AnimTransition;
using eng::ClipEvent;

// The strikes of each combo: (time in the clip, event). Kicks are the heavier, rarer blows.
const std::vector<std::pair<float, const char*>> kCombos[kComboCount] = {
    {{0.20f, "Attack"}, {0.50f, "hit"}},
    {{0.25f, "Attack"}, {0.70f, "AllyKick"}},
    {{0.15f, "hit"}, {0.40f, "Attack"}, {0.70f, "hit"}},
    {{0.35f, "AllyKick"}, {0.75f, "Attack"}},
    {{0.20f, "Attack"}, {0.45f, "hit"}, {0.80f, "AllyKick"}},
};
constexpr float kComboLength = 1.0f;

eng::AnimatorControllerRef Build() {
  auto c = std::make_shared<eng::AnimatorController>("DanhNhau");
  c->AddInt("Order").AddInt("Combo").AddInt("Winpose");
  c->AddBool("Begin").AddBool("Fighting");
  c->AddFloat("Speed", 1.f);
  for (const char* t : {"Victory", "Victory2", "Lose", "Lose2"}) c->AddTrigger(t);

  c->AddState({"Idle", 1.f, true});
  c->AddState({"Begin", 0.8f, true});
  for (int i = 0; i < kComboCount; ++i) {
    AnimState s{"Combo" + std::to_string(i), kComboLength, false, 1.f, "Speed"};
    for (auto [t, op] : kCombos[i]) s.events.push_back({t, op});
    c->AddState(s);
  }
  for (const char* v : {"Victory", "Victory2"}) {
    AnimState s{v, 1.2f, false};
    s.events.push_back({kFinishEventTime, "FinishHim"});
    c->AddState(s);
  }
  c->AddState({"Lose", 1.f, false});
  c->AddState({"Lose2", 1.f, false});
  for (int i = 0; i < kWinPoseCount; ++i) c->AddState({"WinPose" + std::to_string(i), 1.5f, true});

  // The result triggers win over everything else.
  for (const char* t : {"Victory", "Victory2", "Lose", "Lose2"})
    c->AddTransition({"", t, {AnimCondition::Trigger(t)}});
  // The walk in, and back to idle when it ends.
  c->AddTransition({"Idle", "Begin", {AnimCondition::Bool("Begin", true)}});
  c->AddTransition(
      {"Begin", "Idle", {AnimCondition::Bool("Begin", false), AnimCondition::Bool("Fighting", false)}});
  // Into a combo from idle or the walk; from one combo to the next when it ends.
  for (int i = 0; i < kComboCount; ++i) {
    const std::string to = "Combo" + std::to_string(i);
    const std::vector<AnimCondition> pick = {AnimCondition::Bool("Fighting", true),
                                             AnimCondition::Int("Combo", AnimConditionKind::IntEquals, i)};
    c->AddTransition({"Idle", to, pick});
    c->AddTransition({"Begin", to, pick});
    for (int j = 0; j < kComboCount; ++j) c->AddTransition({"Combo" + std::to_string(j), to, pick, 1.f});
  }
  for (int j = 0; j < kComboCount; ++j)
    c->AddTransition({"Combo" + std::to_string(j), "Idle", {AnimCondition::Bool("Fighting", false)}, 1.f});
  // After the finishing blow, one of the win poses.
  for (const char* v : {"Victory", "Victory2"})
    for (int i = 0; i < kWinPoseCount; ++i)
      c->AddTransition({v,
                        "WinPose" + std::to_string(i),
                        {AnimCondition::Int("Winpose", AnimConditionKind::IntEquals, i)},
                        1.f});
  return c;
}

}  // namespace

eng::AnimatorControllerRef FightAnimationController() {
  static const eng::AnimatorControllerRef controller = Build();
  return controller;
}

}  // namespace game
