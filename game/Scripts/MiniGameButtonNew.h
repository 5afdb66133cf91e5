#pragma once
// The mini-game button: shows the time left before the mini-game unlocks ("MINI-GAME\n09:59"), then
// "PLAY!"; a click on the unlocked button opens the mini-game screen.
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class UiButton;
class UiText;
class UiImage;
}  // namespace eng
class UiManagerMainNew;

class MiniGameButtonNew : public eng::Behaviour {
 public:
  UiManagerMainNew* manager = nullptr;
  eng::UiText* label = nullptr;
  eng::UiImage* image = nullptr;
  eng::SceneObject* lockIcon = nullptr;  // shown while locked

  // "mm:ss" of the seconds left, rounded up so it reads 00:00 only at the unlock.
  static std::string Countdown(float seconds);

  // True when the mini-game opened.
  bool OnClick();

  void OnCreated() override;
  void OnFrame() override;

 private:
  int labelSeconds_ = -2;
  std::string labelText_;
  void Refresh();
  int listener_ = 0;
};
