#pragma once
// The waiting tip: a short message over every screen, shown for kSeconds of real time when a rewarded
// video is asked for and none is ready. Pressing again while it shows restarts its time; there is only
// ever one tip. It takes no presses. A singleton that survives scene loads; a later copy destroys its
// own object. `tip` is the object shown and hidden (set by the scene).
#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
}

class WaitUI : public eng::Behaviour {
 public:
  static constexpr float kSeconds = 2.f;
  static WaitUI* instance;

  eng::SceneObject* tip = nullptr;

  ~WaitUI() override;

  void ShowTip();
  bool TipShowing() const;
  int TipsAsked() const { return asked_; }

  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  float hideAt_ = 0.f;  // real time
  int asked_ = 0;
};
