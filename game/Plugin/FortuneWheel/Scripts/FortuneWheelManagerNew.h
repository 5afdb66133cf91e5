#pragma once
// The fortune wheel. A spin draws its sector first (the world's seeded random), records it in the
// store as pending, then turns the wheel with an easing that slows to a stop inside that sector, and
// pays it when the wheel stops. A pending spin found on load (the game closed mid-spin) is paid once,
// as soon as the game values are restored. One spin a day is free: a day newer than the last free
// spin's ("FreeSpinDay", with "FreeSpin" = day of the year and "FreeSpinYear" still written), on the
// latest time the game has seen; other spins cost a rewarded video. `spining` of the game values is set
// while the wheel turns; freespinTimer shows the seconds to the next free spin.
#include <optional>
#include <string>
#include <vector>

#include "Observer/SubjectNew.h"
#include "Plugin/FortuneWheel/Scripts/WheelSectors.h"
#include "tween/Tweens.h"

namespace eng {
class UiRect;
class UiText;
class UiImage;
class UiButton;
}  // namespace eng
class GameValuesNew;

class FortuneWheelManagerNew : public SubjectNew {
 public:
  static constexpr const char* kFreeSpinKey = "FreeSpin";
  static constexpr const char* kFreeSpinYearKey = "FreeSpinYear";
  // Days since 1970 of the last free spin (the two above are still written, for older copies).
  static constexpr const char* kFreeSpinDayKey = "FreeSpinDay";
  static constexpr const char* kPendingKey = "WheelPending";  // sector index of a spin not yet paid
  static constexpr float kSpinSeconds = 4.f;
  static constexpr int kFullTurns = 5;

  static FortuneWheelManagerNew* instance;

  std::vector<WheelSector> sectors = DefaultWheelSectors();
  // The view, set by the scene: one badge (rect) and label per sector, placed on a circle of
  // `radius` canvas units around the wheel's centre; the pointer is at the top.
  std::vector<eng::UiRect*> sectorRects;
  std::vector<eng::UiText*> sectorLabels;
  float radius = 300.f;
  eng::UiText* freeSpinText = nullptr;  // "FREE SPIN!" or the time to the next one
  eng::UiButton* spinButton = nullptr;  // interactable while a free spin is available
  eng::UiText* spinLabel = nullptr;     // "SPIN", or "USED" once today's free spin is taken
  eng::UiText* resultText = nullptr;    // what the last spin paid

  // Degrees the wheel has turned clockwise from its zero mark; kept within [0, 360) between spins.
  float angle = 0.f;

  // The free spin of the day. False (nothing happens) while spinning or when today's is used.
  bool Spin();
  // A spin for a rewarded video. False when none can be shown (the caller announces AdFail) or
  // while spinning.
  bool SpinVideo();

  bool CanFreeSpin() const;
  // The day number of the last free spin, from whichever keys hold it; nothing when none was.
  std::optional<int> LastFreeSpinDay() const;
  // Seconds until the free spin comes back: 0 when it is available, else the time to midnight.
  float SecondsToFreeSpin() const;
  bool Spinning() const { return spinning_; }
  bool VideoShowing() const { return videoShowing_; }
  // The sector under the pointer for a wheel angle.
  int SectorAt(float wheelAngle) const;
  int SectorAtPointer() const { return SectorAt(angle); }
  // The sector drawn for the current or last spin, and the last one paid (-1: none).
  int DrawnSector() const { return drawn_; }
  int LastPaidSector() const { return lastPaid_; }
  int SpinsPaid() const { return spinsPaid_; }

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void StartSpin();
  void FinishSpin();
  // Pays the pending sector from the store, clears it and saves, in one store commit.
  void PayPending();
  void Pay(const WheelSector& sector);
  bool GiveFighter(int level);
  void Commit();
  void Refresh();
  bool ViewShown() const;  // the wheel's panel is on screen (or it has no view)
  GameValuesNew* Values() const;

  bool spinning_ = false;
  bool videoShowing_ = false;
  int drawn_ = -1;
  int lastPaid_ = -1;
  int spinsPaid_ = 0;
  eng::TweenHandle tween_;
};
