#include "NoticePlaceNew.h"

#include <algorithm>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace {

constexpr int kColumns = 9, kRows = 4;  // points tried across the notice

bool Overlaps(const eng::Rect2& a, const eng::Rect2& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

float NoticePlaceNew::Height() const {
  const auto* r = Object().Get<eng::UiRect>();
  return r ? r->anchoredPosition.y : 0.f;
}

void NoticePlaceNew::Place() {
  auto* r = Object().Get<eng::UiRect>();
  if (!r || heights.empty()) return;
  for (float h : heights) {
    r->anchoredPosition.y = h;
    if (Clear()) return;
  }
  r->anchoredPosition.y = heights.front();
}

bool NoticePlaceNew::Clear() const {
  const eng::World& world = GetWorld();
  const eng::Rect2 rect = eng::UiScreenRect(Object());
  for (int i = 0; i < kColumns; ++i)
    for (int j = 0; j < kRows; ++j) {
      // Edge to edge, a pixel inside.
      const glm::vec2 px{rect.x + 1.f + (rect.w - 2.f) * static_cast<float>(i) / (kColumns - 1),
                         rect.y + 1.f + (rect.h - 2.f) * static_cast<float>(j) / (kRows - 1)};
      if (eng::ButtonOf(eng::RaycastUi(world, px))) return false;
    }
  // A screen's title is no button, but it says where the player is: it stays readable. One under
  // another screen (whatever takes a press at its middle is on another canvas), or one drawn over the
  // notice, is not in its way.
  const auto* own = Object().Get<eng::UiGraphic>();
  const eng::Canvas* ownCanvas = own ? own->OwningCanvas() : nullptr;
  for (const auto& obj : world.Objects()) {
    if (obj->name != "Title" || obj->IsDestroyed() || !obj->ActiveInHierarchy()) continue;
    const auto* text = obj->Get<eng::UiText>();
    if (!text || !text->IsActiveAndEnabled()) continue;
    const eng::Canvas* canvas = text->OwningCanvas();
    if (ownCanvas && canvas && canvas->sortOrder > ownCanvas->sortOrder) continue;
    const eng::Rect2 title = eng::UiScreenRect(*obj);
    if (!Overlaps(rect, title)) continue;
    const eng::UiGraphic* top = eng::RaycastUi(world, {title.x + title.w * 0.5f, title.y + title.h * 0.5f});
    if (!top || top->OwningCanvas() == text->OwningCanvas()) return false;
  }
  return true;
}
