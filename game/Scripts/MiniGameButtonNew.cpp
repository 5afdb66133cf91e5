#include "MiniGameButtonNew.h"

#include <cmath>
#include <cstdio>

#include "UiManagerMainNew.h"
#include "app/Numbers.h"
#include "scene/SceneObject.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

std::string MiniGameButtonNew::Countdown(float seconds) {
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
  if (label)
    label->text = unlocked ? "MINI-GAME\nPLAY!" : "MINI-GAME\n" + Countdown(manager->TimeToMiniGame());
  if (image)
    image->colour = unlocked ? glm::vec4(0.95f, 0.45f, 0.8f, 1.f) : glm::vec4(0.45f, 0.45f, 0.55f, 1.f);
  if (lockIcon) lockIcon->SetActive(!unlocked);
}
