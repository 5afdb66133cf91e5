#pragma once
// Turns the battle camera rig with a swipe on the battle screen before the fight (the battle screen
// shows with nothing over it and the fight has not begun), within fixed limits, and puts it back
// whenever the battle screen opens and for every next battle.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Observer/SubjectNew.h"

namespace eng {
class SceneObject;
class UiRect;
}  // namespace eng

class RotateBattleCamNew : public eng::Behaviour, public IObserverNew {
 public:
  // The swipe area: a press that starts inside it swipes; the distance is the pointer's movement
  // this frame in pixels (x right, y up).
  eng::UiRect* swipeArea = nullptr;
  float rotateSpeed = 0;
  SubjectNew* winScreen = nullptr;
  eng::SceneObject* target = nullptr;
  glm::vec3 originalRotation{0.f};

  // One frame of turning by a swipe distance, then the limits.
  void Turn(glm::vec2 distance, float dt);
  glm::vec2 SwipeDistance() const { return swipe_; }

  void OnNotify(GameActionNew action) override;
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void ReadSwipe();
  bool subscribed_ = false;
  bool swiping_ = false;
  bool shown_ = false;
  glm::vec2 last_{0.f};
  glm::vec2 swipe_{0.f};
};
