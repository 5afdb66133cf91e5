#pragma once
// The loading screen of the start scene: shows its panel (the first child), climbs the bar to 36% in
// ten steps, then loads the scene asynchronously and follows the load's progress until the switch.
#include <string>

#include "scene/Behaviour.h"
#include "time/Task.h"

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

class LoadingScreen : public eng::Behaviour {
 public:
  // The loading screen of the current start scene; null when there is none.
  static LoadingScreen* instance;

  eng::UiImage* loadingBar = nullptr;  // filled image, 0..1
  eng::UiText* textPercentage = nullptr;

  void LoadScreen(int sceneID);

  // number x 100 with no decimals, then "%": 0.36 gives "36%". A value that is not finite gives "0%".
  static std::string PercantageFormat(float number);
  // The bar's value for an asynchronous load at progress p (0..1): from 0.8 on p / 0.9 within
  // [0.3, 1], below it p x 0.6 within [0.4, 1].
  static float LoadBarValue(float p);

  void OnCreated() override;

 private:
  eng::Task LoadSequence(int sceneID);
  void Show(float fill);
};
