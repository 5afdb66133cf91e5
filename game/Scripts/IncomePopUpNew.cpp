/*
 * Makes a floating income number and animates it until it removes itself. Create copies the
 * template and calls Setup, which resets the animation and notes the starting position; OnFrame
 * does the rest.
 */
#include "IncomePopUpNew.h"

#include <algorithm>

#include "GameValuesNew.h"
#include "render/WorldText.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

IncomePopUpNew* IncomePopUpNew::Create(glm::vec3 position, double income) {
  GameValuesNew* values = GameValuesNew::values;
  if (!values || !values->pfIncomePopUp) return nullptr;
  eng::World& world = values->GetWorld();
  eng::SceneObject& obj = world.Instantiate(values->pfIncomePopUp, position, glm::quat(1.f, 0.f, 0.f, 0.f));
  auto* popUp = obj.Get<IncomePopUpNew>();
  if (!popUp) {
    world.GetLog().Error("IncomePopUpNew: the pop-up template has no IncomePopUpNew");
    // Without the behaviour nothing would ever remove this copy, so it goes at once.
    world.Destroy(&obj);
    return nullptr;
  }
  popUp->Setup(income);
  return popUp;
}

void IncomePopUpNew::Setup(double income) {
  text = "+" + GameValuesNew::FormatNumber(income);
  alpha = 1.f;
  rise = 0.f;
  elapsed = 0.f;
  origin_ = Object().Position();
  label = Object().Get<eng::WorldText>();
  if (label) {
    label->text = text;
    label->alpha = alpha;
  }
}

void IncomePopUpNew::OnFrame() {
  elapsed += GetWorld().GetTime().deltaTime;
  // Capped at 1, so a long frame ends exactly at the top. Halfway, t = 0.5 gives a rise of 0.6 x
  // 0.75 = 0.45 and an alpha of 0.5.
  const float t = std::min(elapsed / kLifetime, 1.f);
  // Quick at first, settling at the top, while it fades out evenly.
  rise = kRiseHeight * (1.f - (1.f - t) * (1.f - t));
  alpha = 1.f - t;
  if (label) label->alpha = alpha;
  Object().SetPosition(origin_ + glm::vec3(0.f, rise, 0.f));
  if (t >= 1.f) GetWorld().Destroy(&Object());
}
