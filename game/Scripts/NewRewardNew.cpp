/*
 * Adds a reward to the gold, then plays a coin animation that has no effect on the amount. Both
 * AddReward forms end in the one that takes a start point, which checks the amount and calls
 * FlyCoins; each coin there is an object driven by its own tween and destroyed when that tween
 * completes.
 */
#include "NewRewardNew.h"

#include <cmath>
#include <string>

#include "GameValuesNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "tween/Tweens.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

NewRewardNew* NewRewardNew::instance = nullptr;

namespace {
constexpr float kCoinSize = 70.f;
const glm::vec4 kCoinColour{1.f, 0.8f, 0.15f, 1.f};
}  // namespace

void NewRewardNew::OnCreated() {
  ClaimInstance(instance);
  clip_ = eng::AudioClips::Load(GetWorld(), "Audio/Coin");
}

double NewRewardNew::AddReward(double amount) {
  glm::vec2 from{0.f};
  if (coinLayer) from = eng::UiCanvasRect(*coinLayer).Centre();
  return AddReward(amount, from);
}

double NewRewardNew::AddReward(double amount, glm::vec2 fromCanvas) {
  GameValuesNew* values = GameValuesNew::values;
  if (!values) return 0;
  if (!std::isfinite(amount) || amount < 0) {
    GetWorld().GetLog().Warning("AddReward: " + std::to_string(amount) + " is not a reward; nothing paid");
    return 0;
  }
  values->gold = GameValuesNew::AddAmount(values->gold, amount);
  if (amount > 0) FlyCoins(fromCanvas);
  return amount;
}

void NewRewardNew::FlyCoins(glm::vec2 from) {
  if (!coinLayer || !target) {
    // AddReward has already returned when values is null, so the pointer holds here. With nowhere
    // to fly, the sound plays at once.
    GameValuesNew::values->PlaySoundNew(audioSource, clip_);
    return;
  }
  eng::World& world = GetWorld();
  eng::Tweens& tweens = eng::InstallTweens(world);
  const eng::Rect2 layer = eng::UiCanvasRect(*coinLayer);
  // The coins are anchored at the layer's minimum corner, so both ends of the flight are made
  // relative to it.
  const glm::vec2 to = target->CanvasRect().Centre() - layer.Min();
  from -= layer.Min();
  for (int i = 0; i < kCoins; ++i) {
    auto& coin = world.Create("Coin", coinLayer);
    auto& rect = coin.Add<eng::UiRect>();
    rect.anchorMin = rect.anchorMax = {0.f, 0.f};
    rect.sizeDelta = {kCoinSize, kCoinSize};
    // A small ring around the start, so the coins leave as a burst.
    const float angle = 6.2831853f * static_cast<float>(i) / kCoins;
    // Eight coins stand 45 degrees apart, 60 units from the start: coin 0 at (60, 0), coin 2 at
    // (0, 60).
    const glm::vec2 start = from + glm::vec2(std::cos(angle), std::sin(angle)) * 60.f;
    rect.anchoredPosition = start;
    auto& img = coin.Add<eng::UiImage>();
    img.sprite = "coin";
    img.colour = kCoinColour;
    img.cornerRadius = kCoinSize * 0.5f;
    img.raycastTarget = false;
    ++coinsInFlight_;
    const bool last = i == kCoins - 1;
    eng::UiRect* r = &rect;
    eng::SceneObject* c = &coin;
    // A negative start value delays the coin, because t is clamped at 0 until the value passes it.
    // Coin 7 runs from -0.35 to 1 in 1.05 s and, with the quadratic ease, leaves its place after
    // about 0.53 s; coin 0 leaves at once and lands after 0.7 s.
    tweens
        .Value(
            -kStagger * static_cast<float>(i), 1.f, kFlySeconds + kStagger * static_cast<float>(i),
            [r, start, to](float t) { r->anchoredPosition = start + (to - start) * std::max(t, 0.f); }, c)
        .SetEase(eng::Ease::InQuad)
        .SetUnscaled()
        .OnComplete([this, c, last] {
          --coinsInFlight_;
          GetWorld().Destroy(c);
          // The last coin has the longest tween, so the sound plays once per reward, at the end.
          if (last && GameValuesNew::values) GameValuesNew::values->PlaySoundNew(audioSource, clip_);
        });
  }
}
