#include "UpgradeButtonBase.h"

#include <climits>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "GameValuesNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "tween/Tweens.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace {
constexpr float kPopScale = 1.4f;
constexpr float kPopSeconds = 0.25f;
}  // namespace

bool ShowRewardedVideo(eng::Behaviour& owner, std::function<void()> paid) {
  eng::World& world = owner.GetWorld();
  AdsManager* ads = GameValuesNew::InWorld(world, AdsManager::instance);
  if (!ads) return false;
  if (!ads->CanShowRewardAd(0)) {
    ads->AskForRewardAd(0);
    return false;
  }
  const uint64_t id = owner.Object().Id();
  eng::World* w = &world;
  // The video may close after the scene was left: pay only while the owner still lives.
  ads->ShowRewardAd(0, [w, id, paid = std::move(paid)] {
    if (w->IsAlive(id)) paid();
  });
  return true;
}

int UpgradeButtonBase::MaxLevel() const {
  return INT_MAX - 1;
}

void UpgradeButtonBase::OnCreated() {
  if (!button) button = Object().Get<eng::UiButton>();
  if (!image) image = Object().Get<eng::UiImage>();
  if (button) listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void UpgradeButtonBase::OnFirstRun() {
  clip_ = eng::AudioClips::Load(GetWorld(), "Audio/LevelUp");
  Refresh();
}

void UpgradeButtonBase::OnFrame() {
  Refresh();
}

bool UpgradeButtonBase::CanAfford() const {
  const GameValuesNew* values = GameValuesNew::values;
  return values && !AtMax() && values->gold >= Price(*values);
}

bool UpgradeButtonBase::AtMax() const {
  GameValuesNew* values = GameValuesNew::values;
  return values && Level(*values) >= MaxLevel();
}

void UpgradeButtonBase::OnClick() {
  if (!GameValuesNew::values || AtMax()) return;
  if (CanAfford())
    Buy();
  else
    BuyWithVideo();
}

UpgradeButtonBase::Result UpgradeButtonBase::Buy() {
  GameValuesNew* values = GameValuesNew::values;
  if (!values) return Result::NoValues;
  if (AtMax()) return Result::AtMax;
  const double price = Price(*values);
  if (!(values->gold >= price)) return Result::NoGold;
  values->gold -= price;
  TakeStep(*values);
  return Result::Bought;
}

bool UpgradeButtonBase::BuyWithVideo() {
  if (!GameValuesNew::values || AtMax()) return false;
  const bool shown = ShowRewardedVideo(*this, [this] {
    // Checked again: the level may have reached its end while the video played.
    if (GameValuesNew* values = GameValuesNew::values; values && !AtMax()) TakeStep(*values);
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}

void UpgradeButtonBase::TakeStep(GameValuesNew& values) {
  ++Level(values);
  values.SetPrice();
  ++stepsTaken_;
  OnStep(values);
  values.PlaySoundNew(audioSource, clip_);
  eng::World& world = GetWorld();
  if (effect) world.Instantiate(effect, effectPosition, glm::quat(1.f, 0.f, 0.f, 0.f));
  // The level label pops and settles back (the button's own scale is its press animation's).
  if (!levelText) return Refresh();
  eng::SceneObject& obj = levelText->Object();
  const glm::vec3 base{1.f};
  eng::InstallTweens(world)
      .Value(
          kPopScale, 1.f, kPopSeconds, [&obj, base](float s) { obj.localScale = base * s; }, &obj)
      .SetEase(eng::Ease::OutBack)
      .SetUnscaled();
  Refresh();
}

void UpgradeButtonBase::Refresh() {
  GameValuesNew* values = GameValuesNew::values;
  if (!values) return;
  const bool atMax = AtMax();
  dimmed_ = !atMax && !CanAfford();
  // The labels change only when the level or the price does: formatted then, not every frame.
  if (const int level = Level(*values); level != labelLevel_) {
    labelLevel_ = level;
    levelLabel_ = "Lv " + std::to_string(level);
  }
  if (levelText) SetText(levelText->text, levelLabel_);
  if (priceText) {
    if (atMax)
      SetText(priceText->text, "MAX");
    else
      SetText(priceText->text, priceLabel_.Of(Price(*values)));
  }
  if (videoBadge && videoBadge->ActiveSelf() != dimmed_) videoBadge->SetActive(dimmed_);
  if (image) image->colour = dimmed_ || atMax ? dimmedColour : normalColour;
  if (button) button->interactable = !atMax;
}
