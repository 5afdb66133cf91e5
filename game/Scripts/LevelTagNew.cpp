#include "LevelTagNew.h"

#include "MonsterNew.h"
#include "render/WorldText.h"
#include "scene/SceneObject.h"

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
