#include "UpgradeButtonBase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "GameValuesNew.h"
#include "VideoRest.h"
#include "app/Settings.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"
#include "tween/Tweens.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace {
constexpr float kPopScale = 1.4f;
constexpr float kPopSeconds = 0.25f;
const glm::vec4 kOfferColour{0.9f, 0.2f, 0.25f, 1.f};
const glm::vec4 kWaitColour{0.4f, 0.4f, 0.45f, 1.f};

const std::string kFreeVideoLabel = "AD: free upgrade";

// "m:ss" of whole seconds.
std::string Clock(int s) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}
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
  if (button) {
    listener_ = button->onClick.AddListener([this] { OnClick(); });
    pressListener_ = button->onPress.AddListener([this] {
      NoteMode();
      pressBuys_ = buys_;
    });
  }
}

void UpgradeButtonBase::NoteMode() {
  const bool buys = CanAfford();
  // From a purchase to a video offer: the taps that follow at once were meant to buy.
  if (buysKnown_ && buys_ && !buys) settleUntil_ = GetWorld().GetTime().realTime + kSettleSeconds;
  buys_ = buys;
  buysKnown_ = true;
}

void UpgradeButtonBase::OnFirstRun() {
  clip_ = eng::AudioClips::Load(GetWorld(), "Audio/LevelUp");
  Refresh();
}

void UpgradeButtonBase::OnFrame() {
  NoteMode();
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
  NoteMode();
  // Just turned into something else: this tap was meant for what it was.
  if (GetWorld().GetTime().realTime < settleUntil_) return;
  if (CanAfford())
    Buy();
  else if (!pressBuys_)  // a press that went down on a purchase never starts a video
    BuyWithVideo();
  NoteMode();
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

namespace {
constexpr VideoRest kVideoRest{"upgrades.videoCooldownSeconds", UpgradeButtonBase::kDefaultVideoCooldown,
                               UpgradeButtonBase::kVideoStepKey};
}  // namespace

float UpgradeButtonBase::VideoCooldownSeconds(eng::World& world) {
  return RestSeconds(world, kVideoRest);
}

float UpgradeButtonBase::VideoCooldownLeft(eng::World& world) {
  thread_local eng::StoreReading videoStep(kVideoStepKey);
  return RestLeft(world, kVideoRest, videoStep);
}

bool UpgradeButtonBase::BuyWithVideo() {
  if (!GameValuesNew::values || AtMax()) return false;
  if (VideoCooldownLeft(GetWorld()) > 0.f) return false;  // the badge shows the wait
  const bool shown = ShowRewardedVideo(*this, [this] {
    // Checked again: the level may have reached its end, or another button's video paid, meanwhile.
    GameValuesNew* values = GameValuesNew::values;
    eng::World& world = GetWorld();
    if (!values || AtMax() || VideoCooldownLeft(world) > 0.f) return;
    if (world.HasStore()) world.GetStore().SetFloat(kVideoStepKey, values->playTime);
    TakeStep(*values);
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
          kPopScale, 1.f, kPopSeconds, [&obj, base](float s) { obj.SetLocalScale(base * s); }, &obj)
      .SetEase(eng::Ease::OutBack)
      .SetUnscaled();
  Refresh();
}

void UpgradeButtonBase::Refresh() {
  GameValuesNew* values = GameValuesNew::values;
  if (!values) return;
  // AtMax and CanAfford, each input read once.
  const int level = Level(*values);
  const bool atMax = level >= MaxLevel();
  const double price = atMax ? 0.0 : Price(*values);
  dimmed_ = !atMax && !(values->gold >= price);
  // The labels change only when the level or the price does: formatted then, not every frame.
  if (level != labelLevel_) {
    labelLevel_ = level;
    levelLabel_ = "Lv " + std::to_string(level);
  }
  if (levelText) SetText(levelText->text, levelLabel_);
  if (priceText) {
    if (atMax)
      SetText(priceText->text, "MAX");
    else
      SetText(priceText->text, priceLabel_.Of(price));
  }
  if (videoBadge && videoBadge->ActiveSelf() != dimmed_) videoBadge->SetActive(dimmed_);
  if (dimmed_) {
    const float wait = VideoCooldownLeft(GetWorld());
    if (videoText && wait > 0.f) {
      // Rounded up, so it reads 0:00 only when the offer is back; made again once a second.
      if (const int s = static_cast<int>(std::ceil(wait)); s != videoSeconds_) {
        videoSeconds_ = s;
        videoLabel_ = "AD in " + Clock(s);
      }
      SetText(videoText->text, videoLabel_);
    } else if (videoText) {
      SetText(videoText->text, kFreeVideoLabel);
    }
    if (videoImage) videoImage->colour = wait > 0.f ? kWaitColour : kOfferColour;
  }
  if (image) image->colour = dimmed_ || atMax ? dimmedColour : normalColour;
  if (button) button->interactable = !atMax;
}
