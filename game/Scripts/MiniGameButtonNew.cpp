/*
 * Asks the manager for its state each frame and redraws the button from the answer. Clicks go to
 * the same manager, so what the button shows and whether the mini-game opens are both decided
 * there.
 */
#include "MiniGameButtonNew.h"

#include <cmath>
#include <cstdio>

#include "UiManagerMainNew.h"
#include "app/Numbers.h"
#include "scene/SceneObject.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

std::string MiniGameButtonNew::Countdown(float seconds) {
  // Rounding up makes 65.3 seconds count as 66, shown as "01:06"; zero, negative and NaN inputs
  // give "00:00".
  const int s = seconds > 0 ? eng::ToInt(seconds, eng::Rounding::Up) : 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
  return buf;
}

void MiniGameButtonNew::OnCreated() {
  if (auto* button = Object().Get<eng::UiButton>())
    listener_ = button->onClick.AddListener([this] { OnClick(); });
  if (!image) image = Object().Get<eng::UiImage>();
}

bool MiniGameButtonNew::OnClick() {
  return manager && manager->OpenMiniGame();
}

void MiniGameButtonNew::OnFrame() {
  Refresh();
}

void MiniGameButtonNew::Refresh() {
  if (!manager) return;
  const bool unlocked = manager->IsUnlocked(1);
  if (label) {
    // The countdown label is made again once a second, when its whole seconds change.
    const float left = unlocked ? -1.f : manager->TimeToMiniGame();
    // -1 stands for unlocked, a value no countdown gives, so the unlock itself changes the number
    // and rebuilds the label.
    const int seconds = unlocked ? -1 : left > 0 ? eng::ToInt(left, eng::Rounding::Up) : 0;
    if (seconds != labelSeconds_ || labelText_.empty()) {
      labelSeconds_ = seconds;
      labelText_ = unlocked ? "MINI-GAME\nPLAY!" : "MINI-GAME\n" + Countdown(left);
    }
    if (label->text != labelText_) label->text = labelText_;
  }
  if (image)
    image->colour = unlocked ? glm::vec4(0.95f, 0.45f, 0.8f, 1.f) : glm::vec4(0.45f, 0.45f, 0.55f, 1.f);
  if (lockIcon) lockIcon->SetActive(!unlocked);
}
