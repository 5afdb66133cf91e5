#pragma once
// The level number floating over a fighter, so its level never depends on colour alone.
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "scene/Behaviour.h"

namespace eng {
class Camera;
struct Screen;
class WorldText;
}  // namespace eng
class MonsterNew;

class LevelTagNew : public eng::Behaviour {
 public:
  void OnFirstRun() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // The level it shows, and the call its fighter makes when its level is another: the tag rests
  // on the frames in between.
  int Shown() const { return shown_; }
  void LevelChanged() { ResumeFrames(); }
  // How far from `eye` the drawn number is when it covers screen point `px` as `camera` draws it on
  // `screen`; nothing when it does not (or shows nothing). The box is the digits' ink with their
  // outline, not the text's whole line.
  std::optional<float> DistanceUnder(const eng::Camera& camera, const eng::Screen& screen, glm::vec2 px,
                                     glm::vec3 eye) const;

 private:
  eng::WorldText* text_ = nullptr;
  MonsterNew* monster_ = nullptr;
  int shown_ = -1;
  // The number's box on screen, asked for on every frame a finger holds a fighter: kept until the
  // number, the camera, the picture or the text's sizes change.
  struct Box {
    glm::vec3 anchor{0.f};
    const eng::Camera* camera = nullptr;
    uint64_t cameraVersion = 0;
    float fieldOfView = 0.f;
    int width = -1, height = -1;
    float pixelSize = 0.f, referenceHeight = 0.f, outlineWidth = 0.f;
    size_t shownSize = 0;
    glm::vec2 centre{0.f};
    bool inFront = false;
    float halfWidth = 0.f, halfHeight = 0.f;
  };
  mutable std::optional<Box> box_;
};
