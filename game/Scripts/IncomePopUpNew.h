#pragma once
// The floating "+<income>" number over a fighter: it rises and fades for a second, then destroys
// itself. It shows through the eng::WorldText on its object (text and alpha mirrored there).
#include <glm/vec3.hpp>
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class WorldText;
}  // namespace eng

class IncomePopUpNew : public eng::Behaviour {
 public:
  static constexpr float kLifetime = 1.f;     // seconds of scaled time
  static constexpr float kRiseHeight = 0.6f;  // world units risen over the lifetime

  std::string text;
  float alpha = 1.f;  // 1 opaque .. 0 gone
  float rise = 0.f;   // world units above where it was made
  float elapsed = 0.f;
  eng::WorldText* label = nullptr;  // the WorldText on the same object, if any

  // A copy of GameValuesNew::values->pfIncomePopUp at `position`, no rotation, set up to show
  // `income`. Null when there is no game values object or template.
  static IncomePopUpNew* Create(glm::vec3 position, double income);
  void Setup(double income);

  void OnFrame() override;

 private:
  glm::vec3 origin_{0.f};
};
