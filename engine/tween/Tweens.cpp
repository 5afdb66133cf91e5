/*
 * Moves object positions, image fills and plain values towards a target over time. Move, MoveY,
 * Fill and Value check their input, describe the job in a shared TweenState and pass it to Add,
 * which appends it to tweens_. From then on Step does the work once a frame: it ends tweens whose
 * target is gone, reads the start value, advances the time, writes the eased value and runs the
 * completion callback. Handles hold only weak pointers, so killing a tween just marks its state;
 * Step takes it off the list later.
 */
#include "tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
// Tweeny needs <cstdint> before it.
#include <tweeny/tweeny.h>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace eng {

namespace {
// Tweeny's exponential curves start at 2^-10 and end at 1 - 2^-10: stretched here to 0..1 so that
// a tween does not jump at either end.
template <class Curve>
float Stretched(const Curve& c, float t) {
  // Sampling both ends from the curve itself maps them to exactly 0 and 1; a curve already running
  // from 0 to 1 would come out unchanged.
  const float lo = c.run(0.f, 0.f, 1.f);
  const float hi = c.run(1.f, 0.f, 1.f);
  return (c.run(t, 0.f, 1.f) - lo) / (hi - lo);
}
}  // namespace

float EaseValue(Ease ease, float t) {
  using E = tweeny::easing;
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return E::linear.run(t, 0.f, 1.f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::OutQuad:
      return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.f, 1.f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.f, 1.f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.f, 1.f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.f, 1.f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.f, 1.f);
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.f, 1.f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.f, 1.f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.f, 1.f);
    case Ease::InExpo:
      return Stretched(E::exponentialIn, t);
    case Ease::OutExpo:
      return Stretched(E::exponentialOut, t);
    case Ease::InOutExpo:
      return Stretched(E::exponentialInOut, t);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.f, 1.f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.f, 1.f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.f, 1.f);
    case Ease::InBack:
      return E::backIn.run(t, 0.f, 1.f);
    case Ease::OutBack:
      return E::backOut.run(t, 0.f, 1.f);
    case Ease::InOutBack:
      return E::backInOut.run(t, 0.f, 1.f);
    case Ease::InElastic:
      return E::elasticIn.run(t, 0.f, 1.f);
    case Ease::OutElastic:
      return E::elasticOut.run(t, 0.f, 1.f);
    case Ease::InOutElastic:
      return E::elasticInOut.run(t, 0.f, 1.f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.f, 1.f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.f, 1.f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.f, 1.f);
  }
  return t;
}

namespace detail {
struct TweenState {
  enum class Kind { Move, MoveY, Fill, Value };
  Kind kind = Kind::Value;
  uint64_t objectId = 0;  // target, image owner or Value owner; 0: none
  UiImage* image = nullptr;
  // Move uses the vectors, the other kinds the floats. The start stays zero until the first step,
  // except for Value, which is given its own.
  glm::vec3 fromPos{0.f}, toPos{0.f};
  float from = 0.f, to = 0.f;
  std::function<void(float)> setter;
  float duration = 0.f;
  float elapsed = 0.f;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  std::function<void()> onComplete;
  int64_t bornFrame = -1;  // made during this frame: not stepped in it
  bool started = false;
  bool ended = false;  // completed, killed or its target gone
};
}  // namespace detail

using detail::TweenState;

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  // An ended tween may stay listed until the next Step, so the flag is checked: a callback stored
  // now would never run.
  if (auto s = state_.lock(); s && !s->ended) s->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (auto s = state_.lock()) s->unscaled = unscaled;
  return *this;
}

void TweenHandle::Kill() {
  if (auto s = state_.lock()) {
    // The state stays in the list, since Kill may be called from a callback inside Step's loop;
    // clearing the callback lets go of what it captured.
    s->ended = true;
    s->onComplete = nullptr;
  }
}

bool TweenHandle::IsActive() const {
  auto s = state_.lock();
  return s && !s->ended;
}

Tweens::~Tweens() = default;

namespace {
bool Finite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

TweenHandle Tweens::Add(std::shared_ptr<TweenState> s, float seconds) {
  // NaN and infinity become 0 too. With a duration of 0, elapsed >= duration holds on the first
  // step, so Step takes the target without dividing by it.
  if (!std::isfinite(seconds) || seconds < 0.f) {
    world_.GetLog().Warning("Tween with a duration of " + std::to_string(seconds) + " s: completing at once");
    seconds = 0.f;
  }
  s->duration = seconds;
  // A tween made during frame 7 is skipped by that frame's Step and first moves in frame 8; -1
  // matches no frame count, so one made between frames moves in the very next.
  s->bornFrame = world_.InFrame() ? world_.GetTime().frameCount : -1;
  tweens_.push_back(s);
  return TweenHandle(s);
}

TweenHandle Tweens::Move(SceneObject& obj, glm::vec3 target, float seconds) {
  if (!Finite(target)) {
    world_.GetLog().Warning("Move tween of " + obj.name + " to a non-finite position: ignored");
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->kind = TweenState::Kind::Move;
  s->objectId = obj.Id();
  s->toPos = target;
  return Add(std::move(s), seconds);
}

TweenHandle Tweens::MoveY(SceneObject& obj, float y, float seconds) {
  if (!std::isfinite(y)) {
    world_.GetLog().Warning("MoveY tween of " + obj.name + " to a non-finite height: ignored");
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->kind = TweenState::Kind::MoveY;
  s->objectId = obj.Id();
  s->to = y;
  return Add(std::move(s), seconds);
}

TweenHandle Tweens::Fill(UiImage& image, float to, float seconds) {
  // Only NaN is refused, as it would pass through the clamp below; infinity clamps to 1.
  if (std::isnan(to)) {
    world_.GetLog().Warning("Fill tween of " + image.Object().name + " to NaN: ignored");
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->kind = TweenState::Kind::Fill;
  s->objectId = image.Object().Id();
  s->image = &image;
  s->to = std::clamp(to, 0.f, 1.f);
  return Add(std::move(s), seconds);
}

TweenHandle Tweens::Value(float from, float to, float seconds, std::function<void(float)> setter,
                          SceneObject* owner) {
  if (!std::isfinite(from) || !std::isfinite(to) || !setter) {
    world_.GetLog().Warning("Value tween with a non-finite end or no setter: ignored");
    return {};
  }
  auto s = std::make_shared<TweenState>();
  s->kind = TweenState::Kind::Value;
  // Id 0 marks a tween without an owner, which Alive accepts until it completes or is killed.
  s->objectId = owner ? owner->Id() : 0;
  s->from = from;
  s->to = to;
  s->setter = std::move(setter);
  return Add(std::move(s), seconds);
}

bool Tweens::Alive(const TweenState& s) const {
  if (s.ended) return false;
  if (s.objectId == 0) return true;
  const SceneObject* o = world_.ById(s.objectId);
  if (!o || o->IsDestroyed()) return false;
  if (s.kind != TweenState::Kind::Fill) return true;
  // The object can outlive its image, so the pointer is only compared with the images the object
  // has now, not dereferenced.
  const auto images = o->GetAll<UiImage>();
  return std::find(images.begin(), images.end(), s.image) != images.end();
}

bool Tweens::IsTweening(const SceneObject& obj) const {
  for (auto& s : tweens_)
    if ((s->kind == TweenState::Kind::Move || s->kind == TweenState::Kind::MoveY) &&
        s->objectId == obj.Id() && Alive(*s))
      return true;
  return false;
}

bool Tweens::IsTweening(const UiImage& image) const {
  for (auto& s : tweens_)
    if (s->kind == TweenState::Kind::Fill && s->image == &image && Alive(*s)) return true;
  return false;
}

// Fill tweens store the id of the image's object, so one id comparison covers fills and owned
// values too. It only marks the states, so a callback may call it while Step is looping.
int Tweens::KillAll(const SceneObject& obj) {
  int n = 0;
  for (auto& s : tweens_)
    if (!s->ended && s->objectId == obj.Id()) {
      s->ended = true;
      s->onComplete = nullptr;
      ++n;
    }
  return n;
}

size_t Tweens::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [this](auto& s) { return Alive(*s); }));
}

void Tweens::Step(float scaledDt, float realDt) {
  const int64_t frame = world_.GetTime().frameCount;
  const size_t n = tweens_.size();  // tweens made by callbacks wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];  // callbacks may add tweens and move the list
    if (s->ended || s->bornFrame == frame) continue;
    if (!Alive(*s)) {
      s->ended = true;
      s->onComplete = nullptr;
      continue;
    }
    SceneObject* obj = s->objectId ? world_.ById(s->objectId) : nullptr;
    // Read here rather than at creation, so a tween made in another's completion callback starts
    // from where things stand a frame later.
    if (!s->started) {
      s->started = true;
      if (s->kind == TweenState::Kind::Move) s->fromPos = obj->Position();
      if (s->kind == TweenState::Kind::MoveY) s->from = obj->Position().y;
      if (s->kind == TweenState::Kind::Fill) s->from = s->image->FillAmount();
    }
    s->elapsed += s->unscaled ? realDt : scaledDt;
    const bool end = s->elapsed >= s->duration;
    const float e = end ? 1.f : EaseValue(s->ease, s->elapsed / s->duration);
    // MoveY from 2 to 6 over 0.5 s, linear, 0.25 s in: e is 0.5 and v is 4. At the end the target
    // is taken directly, so rounding cannot leave the value short.
    const float v = end ? s->to : s->from + (s->to - s->from) * e;
    switch (s->kind) {
      case TweenState::Kind::Move:
        obj->SetPosition(end ? s->toPos : s->fromPos + (s->toPos - s->fromPos) * e);
        break;
      case TweenState::Kind::MoveY: {
        glm::vec3 p = obj->Position();
        p.y = v;
        obj->SetPosition(p);
        break;
      }
      case TweenState::Kind::Fill:
        s->image->SetFillAmount(v);
        break;
      case TweenState::Kind::Value:
        s->setter(v);
        break;
    }
    // The setter may have killed its own tween, and then no callback follows. The flag is set
    // before the call, so inside the callback the handle is already inactive and KillAll does not
    // count this tween.
    if (end && !s->ended) {
      s->ended = true;
      if (auto done = std::move(s->onComplete)) done();
    }
  }
  // Erasing waits for the end of the loop so that the indices above stay valid; it also takes out
  // tweens made and killed during the loop.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->ended; });
}

Tweens& InstallTweens(World& world) {
  // Returning the existing service also avoids a second late system, which would step every tween
  // twice a frame.
  if (auto* existing = world.GetService<Tweens>()) return *existing;
  auto tweens = std::make_shared<Tweens>(world);
  world.SetService(tweens);
  Tweens* t = tweens.get();
  World* w = &world;
  world.AddLateSystem([t, w](float dt) { t->Step(dt, w->GetTime().unscaledDeltaTime); });
  return *tweens;
}

}  // namespace eng
