/*
 * Drives a bar and a countdown label from the game time since the subject's last Spawn. OnFirstRun
 * and OnNotify set that time, and OnFrame measures it against the subject's current speed, which
 * serves as the interval in seconds.
 */
#include "ProgressBarNew.h"

#include <algorithm>
#include <cmath>

#include "Classes/NumberFormat.h"
#include "MonsterSpawnerNew.h"
#include "app/Numbers.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace {
constexpr size_t kSlots = 16;
}

void ProgressBarNew::OnEnabled() {
  if (subject && !subscribed_) {
    subject->AddObserver(this);
    subscribed_ = true;
  }
}

void ProgressBarNew::OnDisabled() {
  if (subject && subscribed_) subject->RemoveObserver(this);
  subscribed_ = false;
}

void ProgressBarNew::OnFirstRun() {
  OnEnabled();  // the subject may have been set after the behaviour was enabled
  // The first interval counts from here, not from game time 0.
  lastSpawnTime = GetWorld().GetTime().time;
}

void ProgressBarNew::OnNotify(GameActionNew action) {
  if (action == GameActionNew::Spawn) lastSpawnTime = GetWorld().GetTime().time;
}

float ProgressBarNew::Fill() const {
  const float interval = subject ? subject->speed : 0.f;
  // An interval that is zero, negative or NaN gives an empty bar and no division.
  if (!(interval > 0.f)) return 0.f;
  return std::clamp((GetWorld().GetTime().time - lastSpawnTime) / interval, 0.f, 1.f);
}

void ProgressBarNew::OnFrame() {
  const bool full = subject && subject->occupiedPositions.size() >= kSlots;
  if (fill) fill->SetFillAmount(full ? 1.f : Fill());
  if (label) {
    const float left =
        subject ? std::max(subject->speed - (GetWorld().GetTime().time - lastSpawnTime), 0.f) : 0.f;
    // Rounded up, so 2.1 s left reads "3s"; -1 marks a full field.
    const int seconds = full ? -1 : eng::ToInt(left, eng::Rounding::Up);
    if (seconds != labelSeconds_ || labelText_.empty()) {  // made again once a second
      labelSeconds_ = seconds;
      labelText_ = full ? "FULL" : std::to_string(seconds) + "s";
    }
    SetText(label->text, labelText_);
  }
}
