#pragma once
// Tweens: values that move from where they are to a target over a time, with an easing curve
// (Tweeny's easing set). The service steps every tween once per frame in the late system (frame
// step 5, after tasks and calls) by the scaled frame time, or the real one for SetUnscaled tweens.
//
// - A tween starts on the frame after the one it was made in (or on the next frame when made
//   between frames), and takes its start value (position, fill) then.
// - On the step where its time reaches its duration the value is set exactly to the target, then
//   its completion callback runs, once. A duration of 0 completes on its first step.
// - A tween whose object (or image, or Value owner) is destroyed ends silently: no value, no
//   callback. Kill() ends a tween silently too. Tweens run on inactive objects.
// - Several tweens on one value all run; the one made last writes last.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace eng {

class SceneObject;
class UiImage;
class World;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased fraction for a time fraction t (0..1, clamped): 0 at 0 and 1 at 1; Back and Elastic
// overshoot in between.
float EaseValue(Ease ease, float t);

namespace detail {
struct TweenState;
}

// Refers to a tween; does nothing once the tween has ended. Copies refer to the same tween.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& SetEase(Ease ease);
  TweenHandle& OnComplete(std::function<void()> fn);  // replaces an earlier one
  TweenHandle& SetUnscaled(bool unscaled = true);     // real time instead of scaled time
  void Kill();
  bool IsActive() const;  // not yet completed, killed or ended

 private:
  friend class Tweens;
  explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::TweenState> state_;
};

class Tweens {
 public:
  explicit Tweens(World& world) : world_(world) {}
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // World position to `target`.
  TweenHandle Move(SceneObject& obj, glm::vec3 target, float seconds);
  // World y only; x and z stay free for others to change meanwhile.
  TweenHandle MoveY(SceneObject& obj, float y, float seconds);
  // The image's fill amount (clamped to 0..1 by the image).
  TweenHandle Fill(UiImage& image, float to, float seconds);
  // Calls setter with values from `from` to `to`. With an owner the tween ends with that object.
  TweenHandle Value(float from, float to, float seconds, std::function<void(float)> setter,
                    SceneObject* owner = nullptr);

  // A Move or MoveY tween on this object is running (made and not ended).
  bool IsTweening(const SceneObject& obj) const;
  // A Fill tween on this image is running.
  bool IsTweening(const UiImage& image) const;
  // Kills every tween of the object: moves, fills of its images, values it owns. Returns how many.
  int KillAll(const SceneObject& obj);
  size_t ActiveCount() const;

  // One step of every tween; called by the late system.
  void Step(float scaledDt, float realDt);

 private:
  TweenHandle Add(std::shared_ptr<detail::TweenState> s, float seconds);
  bool Alive(const detail::TweenState& s) const;

  World& world_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

// Makes the service (once per world) and hooks it into the late system.
Tweens& InstallTweens(World& world);

}  // namespace eng
