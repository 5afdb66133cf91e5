#include "LevelTagNew.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "MonsterNew.h"
#include "render/Camera.h"
#include "render/WorldText.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace {
// A digit of the bold face, in units of the text's size: its advance, and its ink's height, which
// sits about centred on the line the text is centred on.
constexpr float kDigitAdvance = 0.7f;
constexpr float kDigitHalfHeight = 0.37f;
}  // namespace

void LevelTagNew::OnFirstRun() {
  text_ = Object().Get<eng::WorldText>();
  if (!text_) text_ = &Object().Add<eng::WorldText>();
  text_->offset = {0.f, 1.75f, 0.f};
  text_->pixelSize = 44.f;
  text_->colour = {1.f, 1.f, 1.f, 1.f};
  text_->outlineColour = {0.12f, 0.1f, 0.25f, 1.f};
}

void LevelTagNew::OnFrame() {
  if (!monster_) monster_ = Object().Get<MonsterNew>();  // on this object: it lives as long as this
  const MonsterNew* monster = monster_;
  if (!monster || !text_) return;
  if (monster->level != shown_) {
    shown_ = monster->level;
    text_->text = std::to_string(shown_);
  }
  monster_->levelTag = this;
  PauseFrames();
}

void LevelTagNew::OnDestroyed() {
  if (monster_ && monster_->levelTag == this) monster_->levelTag = nullptr;
}

std::optional<float> LevelTagNew::DistanceUnder(const eng::Camera& camera, const eng::Screen& screen,
                                                glm::vec2 px, glm::vec3 eye) const {
  if (!text_ || !IsActiveAndEnabled()) return std::nullopt;
  // The number shows the fighter's level as soon as it runs; until then the level stands for it.
  const MonsterNew* monster = Object().Get<MonsterNew>();
  // Only the number of characters shown matters here: counted, not copied.
  size_t shownSize = text_->text.size();
  if (shownSize == 0 && monster) {
    long long n = monster->level;
    shownSize = n < 0 ? 2 : 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++shownSize;
  }
  if (shownSize == 0 || !(text_->Opacity() * text_->colour.a > 0.f) || !text_->IsActiveAndEnabled())
    return std::nullopt;
  const glm::vec3 anchor = text_->Anchor();
  const uint64_t cameraVersion = camera.Object().WorldVersion();
  const bool same = box_ && box_->anchor == anchor && box_->camera == &camera &&
                    box_->cameraVersion == cameraVersion && box_->fieldOfView == camera.fieldOfView &&
                    box_->width == screen.width && box_->height == screen.height &&
                    box_->pixelSize == text_->pixelSize && box_->referenceHeight == text_->referenceHeight &&
                    box_->outlineWidth == text_->outlineWidth && box_->shownSize == shownSize;
  if (!same) {
    Box b{anchor,        &camera,          cameraVersion,          camera.fieldOfView,  screen.width,
          screen.height, text_->pixelSize, text_->referenceHeight, text_->outlineWidth, shownSize};
    const eng::ScreenPoint at = camera.WorldToScreenPoint(anchor, screen);
    const float height = static_cast<float>(screen.height);
    const float size = text_->PixelSizeFor(height);
    const float outline = text_->OutlineFor(height);
    b.centre = at.px;
    b.inFront = at.InFront();
    b.halfWidth = 0.5f * kDigitAdvance * size * static_cast<float>(shownSize) + outline;
    b.halfHeight = kDigitHalfHeight * size + outline;
    box_ = b;
  }
  const Box& b = *box_;
  if (!b.inFront) return std::nullopt;
  if (std::abs(px.x - b.centre.x) > b.halfWidth || std::abs(px.y - b.centre.y) > b.halfHeight)
    return std::nullopt;
  return glm::distance(anchor, eye);
}
