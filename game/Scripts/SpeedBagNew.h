#pragma once
// The mini-game behind the mini-game button: a speed-bag round. The bag swings on a steady beat; a
// ring closes in on it once a beat, and a tap when the ring meets the bag hits it in rhythm. Each
// beat takes one tap: on the beat (within kPerfectWindow) scores 3, near it (kGoodWindow) 1, and a
// tap off the beat or a second tap on the same beat scores nothing and ends the run of hits; every
// tenth hit in a row adds kStreakBonus. The round lasts kRoundSeconds after a short "Get ready!".
// At its end the score is paid in gold, once, scaled to the field's income (kSecondsPerPoint
// seconds of it per point), the result shows, and the mini-game locks again: its countdown starts
// over. Leaving mid-round (the X or the back key) asks "Leave the round?" first, the round waiting
// meanwhile; leaving pays what was scored so far and uses the round just the same. A screen hidden
// any other way mid-round pays nothing and keeps the mini-game unlocked.
#include <memory>
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class AudioClip;
class AudioSource;
class SceneObject;
class UiText;
}  // namespace eng
class UiManagerMainNew;

class SpeedBagNew : public eng::Behaviour {
 public:
  static constexpr float kReadySeconds = 1.5f;
  static constexpr float kRoundSeconds = 18.f;
  static constexpr float kBeatSeconds = 0.6f;
  static constexpr float kPerfectWindow = 0.08f;
  static constexpr float kGoodWindow = 0.18f;
  static constexpr int kStreakBonus = 5;
  static constexpr float kSecondsPerPoint = 2.f;
  static constexpr double kMinimumGoldPerPoint = 10.0;
  static constexpr float kNextCountdown = 600.f;  // seconds until the mini-game unlocks again

  enum class Phase { Ready, Playing, Result };

  UiManagerMainNew* manager = nullptr;
  eng::UiText* scoreText = nullptr;
  eng::UiText* timeText = nullptr;
  eng::UiText* feedbackText = nullptr;
  eng::SceneObject* bag = nullptr;   // popped on every hit
  eng::SceneObject* ring = nullptr;  // closes in on the bag once a beat
  eng::SceneObject* resultPanel = nullptr;
  eng::UiText* resultText = nullptr;
  eng::SceneObject* leavePanel = nullptr;  // "Leave the round?" with LEAVE and PLAY ON
  eng::UiText* leaveText = nullptr;        // on it: what leaving pays
  eng::AudioSource* audioSource = nullptr;

  // Points for a tap `offset` seconds from the nearest beat.
  static int Judge(float offset);
  // Gold for `score` points with the field earning `incomePerSecond`.
  static double Payment(int score, double incomePerSecond);

  // A tap on the bag area.
  void Tap();
  // Ends the round now (the screen closes): nothing is paid.
  void Abandon();
  // The X: during a round asks first (the round waits), after it closes the screen.
  void AskToLeave();
  // Pays the score so far, uses the round and closes the screen.
  void Leave();
  // Back to the round from the question.
  void PlayOn();
  // The back key: answers the question with PLAY ON, else as the X.
  void Back();
  bool Asking() const;

  Phase GetPhase() const { return phase_; }
  int Score() const { return score_; }
  int Streak() const { return streak_; }
  double Paid() const { return paid_; }
  float RoundTime() const { return time_; }

  void OnFirstRun() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void Start();
  void Finish();
  void Show();
  void Feedback(const char* text);
  double FieldIncome() const;

  Phase phase_ = Phase::Ready;
  float time_ = 0.f;  // since the round (not the ready time) began; negative while getting ready
  int score_ = 0;
  int streak_ = 0;
  int judgedBeat_ = -1;  // the last beat a tap was judged on
  double paid_ = 0.0;
  float popTime_ = 1.f;  // since the last hit, for the bag's pop
  float feedbackTime_ = 1.f;
  std::shared_ptr<eng::AudioClip> hitClip_, missClip_, endClip_;
};
