#pragma once
// What the three upgrade buttons share: the label (level and price through FormatNumber), buying
// with gold, and, while the price is out of reach, a dimmed button that offers the step for a
// rewarded video instead (AdFail when none can be shown). The offer says so before the tap
// ("AD: free upgrade"), and one such step is taken at most every few minutes of play, whichever of
// the three buttons took it (setting "upgrades.videoCooldownSeconds"): meanwhile the badge counts
// down and a tap does nothing. A step raises the level, recomputes the prices, plays the upgrade
// sound and a pop of the button (and the effect template, when set).
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "Classes/NumberFormat.h"
#include "Observer/SubjectNew.h"
#include "scene/Template.h"

namespace eng {
class World;
class AudioClip;
class AudioSource;
class SceneObject;
class UiButton;
class UiImage;
class UiText;
}  // namespace eng
class GameValuesNew;

// Shows rewarded video 0 for `owner` and calls `paid` once if it paid its reward and the owner's
// object still lives. Returns false when no video can be shown now, after AdsManager::AskForRewardAd
// (a load starts, the waiting tip shows). The caller announces AdFail.
bool ShowRewardedVideo(eng::Behaviour& owner, std::function<void()> paid);

class UpgradeButtonBase : public SubjectNew {
 public:
  enum class Result { Bought, NoGold, AtMax, NoValues };

  eng::UiButton* button = nullptr;         // default: the one on this object
  eng::UiImage* image = nullptr;           // default: the one on this object; dimmed when out of reach
  eng::UiText* levelText = nullptr;        // "Lv 3"
  eng::UiText* priceText = nullptr;        // the price, or "MAX"
  eng::SceneObject* videoBadge = nullptr;  // shown while the step is out of reach
  eng::UiText* videoText = nullptr;        // on the badge: the offer, or the time until the next one
  eng::UiImage* videoImage = nullptr;      // the badge's colour: bright while offered, grey meanwhile
  eng::AudioSource* audioSource = nullptr;
  eng::TemplateRef effect;  // made at effectPosition on every step, when set
  glm::vec3 effectPosition{0.f};
  glm::vec4 normalColour{1.f};
  glm::vec4 dimmedColour{0.55f, 0.55f, 0.55f, 1.f};

  // The player's click: buys with gold when the price is in reach, else offers the video.
  void OnClick();
  // Spends the price and takes one step.
  Result Buy();
  // Offers the step for a rewarded video; false, with AdFail announced, when none can be shown.
  bool BuyWithVideo();

  bool CanAfford() const;
  // Seconds of play until the next step for a video may be taken (0: it may now).
  static float VideoCooldownLeft(eng::World& world);
  static float VideoCooldownSeconds(eng::World& world);
  static constexpr float kDefaultVideoCooldown = 180.f;
  // After the button turns from a purchase into a video offer, presses are ignored this long (real
  // seconds): a finger tapping fast meant to buy, not to start a video.
  static constexpr float kSettleSeconds = 0.4f;
  static constexpr const char* kVideoStepKey = "videoUpgradePlayTime";  // playTime of the last one

  bool AtMax() const;
  bool Dimmed() const { return dimmed_; }
  int StepsTaken() const { return stepsTaken_; }

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;

 protected:
  virtual int& Level(GameValuesNew& values) const = 0;
  virtual double Price(const GameValuesNew& values) const = 0;
  // The highest level this upgrade reaches; beyond it the button shows "MAX".
  virtual int MaxLevel() const;
  // After a step (the level is raised and the prices recomputed).
  virtual void OnStep(GameValuesNew& values) { (void)values; }

 private:
  void TakeStep(GameValuesNew& values);
  void Refresh();

  std::shared_ptr<eng::AudioClip> clip_;
  bool dimmed_ = false;
  int labelLevel_ = -1;  // the level levelLabel_ was made for
  std::string levelLabel_;
  FormattedNumber priceLabel_;
  int videoSeconds_ = -1;  // the wait videoLabel_ was made for
  std::string videoLabel_;
  int stepsTaken_ = 0;
  int listener_ = 0;
  int pressListener_ = 0;
  // What the button did when last looked at (true: buys with gold), and since when (real time).
  bool buys_ = false;
  bool buysKnown_ = false;
  float settleUntil_ = 0.f;
  bool pressBuys_ = false;  // what it did when the current press went down
  void NoteMode();
};
