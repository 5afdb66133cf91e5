#pragma once
// Pays rewards into gold and shows them: a handful of coins fly from where the reward was won to the
// gold counter, and the coin sound plays as they land. The gold is paid at once, so nothing is lost
// if the scene goes away while the coins are still flying.
#include <glm/vec2.hpp>
#include <memory>

#include "scene/Behaviour.h"

namespace eng {
class AudioClip;
class AudioSource;
class SceneObject;
class UiRect;
}  // namespace eng

class NewRewardNew : public eng::Behaviour {
 public:
  static NewRewardNew* instance;
  static constexpr int kCoins = 8;
  static constexpr float kFlySeconds = 0.7f;  // real seconds
  static constexpr float kStagger = 0.05f;    // between two coins

  eng::SceneObject* coinLayer = nullptr;  // a full-canvas object that holds the flying coins
  eng::UiRect* target = nullptr;          // the gold counter
  eng::AudioSource* audioSource = nullptr;

  // Adds `amount` to gold (a negative or non-finite amount pays nothing, logged) and flies the coins
  // from `fromCanvas` (canvas units; default the middle of the coin layer). Returns what was paid.
  double AddReward(double amount);
  double AddReward(double amount, glm::vec2 fromCanvas);
  int CoinsInFlight() const { return coinsInFlight_; }

  void OnCreated() override;

 private:
  void FlyCoins(glm::vec2 from);

  std::shared_ptr<eng::AudioClip> clip_;
  int coinsInFlight_ = 0;
};
