/*
 * Runs one timed rhythm round, from getting ready through play to a paid result. OnFrame advances
 * a single clock, time_, from which the beats, the ring and the time left are all derived; Tap
 * judges against the same clock. A round ends either through Finish, which pays and relocks, or
 * through Abandon, which does neither. Both set the phase to Result, and callers test for it so
 * that a round is not paid twice.
 */
#include "SpeedBagNew.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "UiManagerMainNew.h"
#include "WinScreenNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

int SpeedBagNew::Judge(float offset) {
  const float off = std::abs(offset);
  if (!std::isfinite(off)) return 0;
  if (off <= kPerfectWindow) return 3;
  if (off <= kGoodWindow) return 1;
  return 0;
}

double SpeedBagNew::Payment(int score, double incomePerSecond) {
  if (score <= 0) return 0.0;
  // An income of 20 gives 40 gold per point, so a score of 7 pays 280; an income of 3 gives 6,
  // raised to the minimum 10, and pays 70. The cap below keeps a huge income from paying infinity.
  const double perPoint = std::isfinite(incomePerSecond) && incomePerSecond > 0
                              ? std::max(incomePerSecond * kSecondsPerPoint, kMinimumGoldPerPoint)
                              : kMinimumGoldPerPoint;
  return std::floor(std::min(perPoint * score, 1e300));
}

void SpeedBagNew::OnFirstRun() {
  eng::World& world = GetWorld();
  hitClip_ = eng::AudioClips::Load(world, "Audio/Punch");
  missClip_ = eng::AudioClips::Load(world, "Audio/Merge Fail");
  endClip_ = eng::AudioClips::Load(world, "Audio/Win");
  if (!audioSource) audioSource = Object().Get<eng::AudioSource>();
}

void SpeedBagNew::OnEnabled() {
  Start();
}

void SpeedBagNew::OnDisabled() {
  Abandon();
}

void SpeedBagNew::Start() {
  phase_ = Phase::Ready;
  // The clock starts below zero so that zero is the start of play and beats can be counted
  // straight from it.
  time_ = -kReadySeconds;
  score_ = 0;
  streak_ = 0;
  judgedBeat_ = -1;
  paid_ = 0.0;
  popTime_ = feedbackTime_ = 1.f;
  if (resultPanel) resultPanel->SetActive(false);
  if (leavePanel) leavePanel->SetActive(false);
  Feedback("Get ready!");
  Show();
}

void SpeedBagNew::Tap() {
  if (phase_ != Phase::Playing || Asking()) return;
  // The nearest beat; the round's first beat falls one beat in.
  const int beat = static_cast<int>(std::lround(time_ / kBeatSeconds));
  // A tap at 1.3 s is nearest beat 2 (1.2 s), 0.1 s late: outside the perfect window, inside the
  // good one, so 1 point.
  const float offset = time_ - static_cast<float>(beat) * kBeatSeconds;
  const int points = beat >= 1 && beat != judgedBeat_ ? Judge(offset) : 0;
  // Marked only after the test above, which needs the previous beat. A miss uses up the beat too,
  // while a tap nearest beat 0 misses without using one.
  if (beat >= 1) judgedBeat_ = beat;
  auto* values = GameValuesNew::values;
  if (points == 0) {
    streak_ = 0;
    Feedback("MISS");
    if (values) values->PlaySoundNew(audioSource, missClip_);
    return;
  }
  ++streak_;
  // The tenth hit in a row, if perfect, adds 3 + 5 = 8.
  score_ += points + (streak_ % 10 == 0 ? kStreakBonus : 0);
  popTime_ = 0.f;
  Feedback(points == 3 ? "PERFECT!" : "GOOD");
  if (values) values->PlaySoundNew(audioSource, hitClip_);
}

void SpeedBagNew::Abandon() {
  if (leavePanel) leavePanel->SetActive(false);
  // A finished round keeps its result and payment when the screen is then hidden.
  if (phase_ == Phase::Result) return;
  phase_ = Phase::Result;  // nothing paid; the next opening starts a new round
}

bool SpeedBagNew::Asking() const {
  return leavePanel && leavePanel->ActiveSelf();
}

void SpeedBagNew::AskToLeave() {
  if (phase_ == Phase::Result || !leavePanel) {
    if (phase_ != Phase::Result) Finish();  // no question to ask: leaving still pays and uses the round
    if (manager) manager->Close();
    return;
  }
  if (leaveText)
    leaveText->text = "Score " + std::to_string(score_) + ": +" +
                      GameValuesNew::FormatNumber(Payment(score_, FieldIncome())) +
                      " gold\nand the round is used";
  leavePanel->SetActive(true);
}

void SpeedBagNew::Leave() {
  if (leavePanel) leavePanel->SetActive(false);
  // Finish comes before Close: if closing disables this object, OnDisabled abandons an unfinished
  // round unpaid.
  if (phase_ != Phase::Result) Finish();
  if (manager) manager->Close();
}

void SpeedBagNew::PlayOn() {
  if (leavePanel) leavePanel->SetActive(false);
}

void SpeedBagNew::Back() {
  if (Asking())
    PlayOn();
  else
    AskToLeave();
}

double SpeedBagNew::FieldIncome() const {
  double sum = 0.0;
  for (auto* obj : GetWorld().FindAllWithTag("Monster"))
    if (auto* m = obj->Get<MonsterNew>()) sum += m->income;
  return sum;
}

void SpeedBagNew::Finish() {
  phase_ = Phase::Result;
  eng::World& world = GetWorld();
  paid_ = Payment(score_, FieldIncome());
  if (paid_ > 0) AddReward(world, paid_);
  // The round is played: the mini-game locks until its countdown ends again.
  if (manager) manager->Relock(kNextCountdown);
  // The gold and the new countdown go to the record together: a restart neither loses the payment
  // nor offers the round again.
  if (auto* values = GameValuesNew::values) values->SaveNow();
  if (auto* values = GameValuesNew::values) values->PlaySoundNew(audioSource, endClip_);
  world.GetLog().Info("Mini-game: score " + std::to_string(score_) + ", paid " +
                      GameValuesNew::FormatNumber(paid_));
  if (resultText)
    resultText->text =
        "Score " + std::to_string(score_) + "\n+" + GameValuesNew::FormatNumber(paid_) + " gold";
  if (resultPanel) resultPanel->SetActive(true);
  Feedback("");
}

void SpeedBagNew::OnFrame() {
  const float dt = GetWorld().GetTime().deltaTime;
  popTime_ += dt;
  feedbackTime_ += dt;
  if (phase_ != Phase::Result && !Asking()) {  // the round waits while the question shows
    time_ += dt;
    if (phase_ == Phase::Ready && time_ >= 0.f) {
      phase_ = Phase::Playing;
      Feedback("Tap on the beat!");
    }
    // A beat passed with no tap ends the run of hits.
    const int lastBeat = static_cast<int>(std::floor((time_ - kGoodWindow) / kBeatSeconds));
    // At 1.4 s beat 2's window has closed (1.22 / 0.6 floors to 2). If the last judged beat is 1,
    // beat 2 is marked as missed and the streak drops; if it was already tapped, nothing changes.
    if (phase_ == Phase::Playing && lastBeat >= 1 && lastBeat > judgedBeat_) {
      judgedBeat_ = lastBeat;
      streak_ = 0;
    }
    if (phase_ == Phase::Playing && time_ >= kRoundSeconds) Finish();
  }
  Show();
}

void SpeedBagNew::Feedback(const char* text) {
  if (feedbackText) feedbackText->text = text;
  feedbackTime_ = 0.f;
}

void SpeedBagNew::Show() {
  if (scoreText) scoreText->text = "Score " + std::to_string(score_);
  if (timeText) {
    const float left =
        phase_ == Phase::Result ? 0.f : std::clamp(kRoundSeconds - std::max(time_, 0.f), 0.f, kRoundSeconds);
    char text[16];
    // Rounding up shows "1 s" until the time is really out.
    std::snprintf(text, sizeof text, "%.0f s", std::ceil(left));
    timeText->text = text;
  }
  // The ring: wide just after a beat, on the bag at the next one.
  if (ring) {
    const bool on = phase_ == Phase::Playing;
    if (ring->ActiveSelf() != on) ring->SetActive(on);
    const float phase = std::fmod(std::max(time_, 0.f), kBeatSeconds) / kBeatSeconds;  // 0 at a beat
    // The scale falls from 2.4 just after a beat through 1.7 halfway to 1 at the next.
    const float s = 1.f + 1.4f * (1.f - phase);
    ring->SetLocalScale({s, s, 1.f});
  }
  // The bag pops out on a hit and settles back.
  if (bag) {
    // The bag jumps to 1.25 on a hit and shrinks evenly to 1 over 0.15 s.
    const float pop = popTime_ < 0.15f ? 1.f + 0.25f * (1.f - popTime_ / 0.15f) : 1.f;
    bag->SetLocalScale({pop, pop, 1.f});
  }
  // Feedback fades out only during play, so "Get ready!" stays up for the whole wait.
  if (feedbackText) feedbackText->colour.a = feedbackTime_ < 0.6f || phase_ != Phase::Playing ? 1.f : 0.f;
}
