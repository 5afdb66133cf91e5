#pragma once
// The "spin for a video" button of the wheel: asks the wheel for a video spin and announces AdFail
// when no video can be shown.
#include "Observer/SubjectNew.h"

class FortuneWheelManagerNew;

class SpinRewardNew : public SubjectNew {
 public:
  FortuneWheelManagerNew* wheel = nullptr;

  // True when the video is showing.
  bool OnClick();
  int Failures() const { return failures_; }

 private:
  int failures_ = 0;
};
