#pragma once
// While the store's latest save has failed (disk full, store locked), shows its first child: a notice
// that takes no presses, so play goes on under it. The next save point retries; a save that succeeds
// hides the notice again.
#include "scene/Behaviour.h"

class SaveFailureNotice : public eng::Behaviour {
 public:
  void OnFrame() override;
  bool Shown() const;
};
