/*
 * Turns a click into a video spin: a missing or busy wheel is ignored quietly, a refused spin is
 * counted and announced.
 */
#include "Plugin/FortuneWheel/Scripts/SpinRewardNew.h"

#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"
#include "scene/World.h"

bool SpinRewardNew::OnClick() {
  if (!wheel || wheel->Spinning() || wheel->VideoShowing()) return false;
  if (wheel->SpinVideo()) return true;
  ++failures_;
  GetWorld().GetLog().Info("Wheel: no video to spin for");
  NotifyObserver(GameActionNew::AdFail);
  return false;
}
