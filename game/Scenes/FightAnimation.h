#pragma once
// The fight animation controller put on both battle models. States: "Idle", "Begin" (the walk in),
// "Combo0".."Combo4" (punches and kicks; clip events "Attack"/"hit" at punches, "AllyKick" at kicks),
// "Victory"/"Victory2" (the finishing blow: event "FinishHim"), "Lose"/"Lose2" (knocked down) and
// "WinPose0".."WinPose2". Parameters: "Order", "Combo", "Winpose" (int), "Begin", "Fighting" (bool),
// "Speed" (float, the fight clips' speed), triggers "Victory", "Victory2", "Lose", "Lose2".
#include "anim/AnimatorController.h"

namespace game {

inline constexpr int kComboCount = 5;
inline constexpr int kWinPoseCount = 3;
inline constexpr float kFinishEventTime = 0.45f;  // seconds into a victory clip

// The one shared controller.
eng::AnimatorControllerRef FightAnimationController();

}  // namespace game
