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
  const std::string shown = !text_->text.empty() ? text_->text
                            : monster            ? std::to_string(monster->level)
                                                 : "";
  if (shown.empty() || !(text_->Opacity() * text_->colour.a > 0.f) || !text_->IsActiveAndEnabled())
    return std::nullopt;
  const glm::vec3 anchor = text_->Anchor();
  const eng::ScreenPoint at = camera.WorldToScreenPoint(anchor, screen);
  if (!at.InFront()) return std::nullopt;
  const float height = static_cast<float>(screen.height);
  const float size = text_->PixelSizeFor(height);
  const float outline = text_->OutlineFor(height);
  const float halfWidth = 0.5f * kDigitAdvance * size * static_cast<float>(shown.size()) + outline;
  const float halfHeight = kDigitHalfHeight * size + outline;
  if (std::abs(px.x - at.px.x) > halfWidth || std::abs(px.y - at.px.y) > halfHeight) return std::nullopt;
  return glm::distance(anchor, eye);
}
