#pragma once
// The first-play hint: a hand that shows a new player what to do, and then never again. First it
// drags one fighter onto another of the same level, over and over, until the player has merged once;
// then, when an upgrade first comes within reach, it taps that button until one is bought; the first
// upgrade bought ends it, whatever step it is at. The step
// reached is kept in the store under kStoreKey (0 merge, 1 upgrade, 2 done), so a restart resumes it
// and a finished hint stays away. It takes no presses (playing is how it is skipped), hides while a
// fighter is in hand or the playground takes no drags, and a game that is past a step skips it.
#include <glm/vec2.hpp>
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class Canvas;
class SceneObject;
class UiRect;
class UiText;
}  // namespace eng
class UpgradeButtonBase;

class FirstPlayHintNew : public eng::Behaviour {
 public:
  static constexpr const char* kStoreKey = "firstPlayHint";
  enum class Step { Merge = 0, Upgrade = 1, Done = 2 };
  static constexpr float kSwipeSeconds = 1.2f;
  static constexpr float kRestSeconds = 0.5f;

  eng::Canvas* canvas = nullptr;
  eng::SceneObject* hand = nullptr;  // a child of the canvas, moved in canvas units
  eng::UiText* label = nullptr;      // under the hand
  UpgradeButtonBase* upgrades[3] = {nullptr, nullptr, nullptr};

  Step GetStep() const { return step_; }
  bool Showing() const;

  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Advance(Step to);
  bool MergeHint(float t);
  bool UpgradeHint(float t);
  void Place(glm::vec2 canvasPoint, float press);

  Step step_ = Step::Merge;
  float time_ = 0.f;
};
