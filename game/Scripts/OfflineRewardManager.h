#pragma once
// Offline earnings: the welcome-back screen that pays the field's income for the time away, capped
// at two hours, collected as it is or three times for a rewarded video. Not shown for an absence
// under a minute. Each absence is paid once: the lastLogin that was paid for is kept in the store
// (kPaidKey), so reloading the scene (Retry, Home) or loading the same record again pays nothing.
// A lastLogin in the future (the clock was set back) or one that does not read counts as no absence.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Observer/SubjectNew.h"
#include "app/DateTime.h"

namespace eng {
class AudioSource;
class SceneObject;
class UiText;
}  // namespace eng
class MonsterCollectionsNew;
class NewRewardNew;

class OfflineRewardManager : public SubjectNew {
 public:
  static OfflineRewardManager* instance;
  static constexpr double kCapSeconds = 2 * 60 * 60;
  static constexpr double kMinSeconds = 60;
  static constexpr const char* kPaidKey = "offlinePaidLogin";

  eng::SceneObject* screen = nullptr;  // the welcome-back screen, hidden
  eng::UiText* amountText = nullptr;
  eng::UiText* amountX3Text = nullptr;
  eng::UiText* awayText = nullptr;    // "You were away 1h 05m"
  NewRewardNew* newReward = nullptr;  // none: gold is paid directly
  eng::AudioSource* audioSource = nullptr;

  // Called by the spawner once the saved field is rebuilt: shows the welcome-back screen when the
  // player was away at least a minute, the field earns something and this absence is not paid yet.
  void ShowOfflineEarning(const std::string& lastLogin, const std::vector<int>& monstersOnField);

  // Seconds from lastLogin to now, 0..kCapSeconds (0 when it does not read or lies ahead of now).
  // Time away, capped; from the latest time the game had seen when that is later than lastLogin.
  static double SecondsAway(const std::string& lastLogin, eng::DateTime now,
                            std::optional<eng::DateTime> latestSeen = std::nullopt);
  // What the saved field earns per second: each fighter's table income x the income multiplier
  // (the income loop pays income x 2 every 2 s).
  static double IncomePerSecond(const std::vector<int>& field, const MonsterCollectionsNew& collection,
                                int incomeLevel);

  bool IsShown() const { return shown_; }
  double PendingAmount() const { return pending_; }
  double PendingSeconds() const { return seconds_; }
  // Pays the pending amount x multiplier once and closes the screen; false when nothing is pending.
  bool Collect(int multiplier = 1);
  // A rewarded video, then Collect(3). False, with AdFail, when none can be shown.
  bool CollectX3();

  void OnCreated() override;

 private:
  bool shown_ = false;
  double pending_ = 0;
  double seconds_ = 0;
  std::string login_;  // the lastLogin the pending amount is for
};
