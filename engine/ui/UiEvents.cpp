/*
 * Turns the frame's pointer input into button presses and clicks, and answers hit queries for
 * other code. A press goes from RaycastUi to the topmost graphic, from there through ButtonOf to a
 * button, and is then remembered as an object id and a pointer until release. Each later frame
 * looks the button up again through Resolve, since it may have been destroyed in between.
 * ClickByName runs the same hit test, so a scripted click is refused where a real one would miss.
 */
#include "ui/UiEvents.h"

#include <algorithm>
#include <memory>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "script/Script.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace eng {

UiGraphic* RaycastUi(const World& world, glm::vec2 px) {
  const auto canvases = Canvas::InDrawOrder(world);
  // Draw order runs back to front, so both lists are walked in reverse and the first hit is the
  // topmost.
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const auto& elements = (*c)->Elements();
    for (auto g = elements.rbegin(); g != elements.rend(); ++g)
      if ((*g)->raycastTarget && (*g)->ScreenRect().Contains(px)) return *g;
  }
  return nullptr;
}

UiButton* ButtonOf(const UiGraphic* graphic) {
  if (!graphic) return nullptr;
  for (const SceneObject* o = &graphic->Object(); o; o = o->Parent()) {
    for (auto* b : o->GetAll<UiButton>())
      if (b->Enabled()) return b;
    // Checked after the buttons, so a button on the canvas object itself still counts, but a
    // nested canvas never reaches buttons above it.
    if (o->Get<Canvas>()) break;
  }
  return nullptr;
}

// The stored pointer is only compared, never followed: it may dangle. The id finds the object, and
// a match among its live buttons proves the pointer good.
UiButton* UiEvents::Resolve(uint64_t objectId, const UiButton* button) const {
  if (!button) return nullptr;
  SceneObject* o = world_.ById(objectId);
  if (!o || o->IsDestroyed()) return nullptr;
  for (auto* b : o->GetAll<UiButton>())
    if (b == button) return b;
  return nullptr;
}

void UiEvents::Update() {
  const int64_t frame = world_.GetTime().frameCount;
  if (routedFrame_ == frame) return;
  routedFrame_ = frame;
  const Input& in = world_.GetInput();
  const glm::vec2 at = in.PointerPosition();
  if (in.PointerDown()) {
    // A new press can arrive while an old one is still recorded; without this the old button would
    // stay shown as pressed.
    if (auto* old = Resolve(pressedObject_, pressedButton_)) old->SetPressed(false);
    const UiGraphic* hit = RaycastUi(world_, at);
    pressOverUi_ = hit != nullptr;
    UiButton* b = ButtonOf(hit);
    if (b && b->CanClick()) {
      // Recorded before onPress runs, so a listener that asks for PressedButton already gets this
      // one.
      pressedButton_ = b;
      pressedObject_ = b->Object().Id();
      b->SetPressed(true);
      b->onPress.Invoke();
    } else {
      pressedButton_ = nullptr;
      pressedObject_ = 0;
    }
    return;
  }
  UiButton* b = Resolve(pressedObject_, pressedButton_);
  if (!b) {
    pressedButton_ = nullptr;
    return;
  }
  // Compares buttons rather than graphics, so sliding from the button's face to its label keeps
  // the press.
  const bool over = ButtonOf(RaycastUi(world_, at)) == b;
  if (in.PointerHeld()) {
    b->SetPressed(over);  // shows pressed only while the pointer stays on it
    return;
  }
  b->SetPressed(false);
  // The press is forgotten before any listener runs, and also when the pointer is neither held nor
  // released this frame.
  pressedButton_ = nullptr;
  pressedObject_ = 0;
  if (in.PointerUp() && over && b->CanClick()) {
    if (onAnyClick && !b->silent) onAnyClick(*b);
    b->onClick.Invoke();
  }
}

bool UiEvents::IsPointerOverUi() {
  return RaycastUi(world_, world_.GetInput().PointerPosition()) != nullptr;
}

bool UiEvents::PressBeganOverUi() {
  const Input& in = world_.GetInput();
  // On the frame of the press, routing may not have run yet and pressOverUi_ could still describe
  // the previous press, so the hit is tested afresh.
  if (in.PointerDown()) return IsPointerOverUi();
  return (in.PointerHeld() || in.PointerUp()) && pressOverUi_;
}

UiButton* UiEvents::PressedButton() const {
  const Input& in = world_.GetInput();
  if (!in.PointerHeld() && !in.PointerUp()) return nullptr;
  UiButton* b = Resolve(pressedObject_, pressedButton_);
  return b && b->CanClick() ? b : nullptr;
}

UiEvents& InstallUi(World& world) {
  // A second call must stop here, or it would add another routing system and another "UiEvents"
  // object.
  if (auto* existing = world.GetService<UiEvents>()) return *existing;
  auto events = std::make_shared<UiEvents>(world);
  world.SetService(events);
  UiEvents* routing = events.get();
  world.AddSystem(FramePhase::UiRouting, [routing] { routing->Update(); });
  world.KeepAlive(&world.Create("UiEvents"));
  return *events;
}

ClickPoint ClickByName(World& world, std::string_view name) {
  const std::string n(name);
  if (!world.GetService<UiEvents>()) return {std::nullopt, "no UI event routing: InstallUi was not called"};
  SceneObject* obj = world.Find(name);
  UiButton* button = obj ? obj->Get<UiButton>() : nullptr;
  if (!button) {
    SceneObject* any = world.FindAnyState(name);
    if (any && !any->ActiveInHierarchy() && any->Get<UiButton>())
      return {std::nullopt, "button " + n + " is not active"};
    return {std::nullopt, "no button named " + n};
  }
  if (!button->CanClick()) return {std::nullopt, "button " + n + " is not interactable"};
  const glm::vec2 centre = UiScreenRect(*obj).Centre();
  const UiGraphic* hit = RaycastUi(world, centre);
  if (!hit) return {std::nullopt, "button " + n + " cannot be pressed at its centre"};
  if (ButtonOf(hit) != button) return {std::nullopt, "button " + n + " is covered by " + hit->Object().name};
  return {centre, {}};
}

void RegisterUiVerbs(ScriptRunner& runner) {
  runner.Register("click", ScriptRunner::Args(1, 64), [](const ScriptLine& line) -> ScriptRunner::Action {
    std::string name;
    for (const auto& a : line.args) name += (name.empty() ? "" : " ") + a;
    return [name](World& w) {
      const ClickPoint p = ClickByName(w, name);
      if (!p) {
        w.GetLog().Error("click: " + p.error);
        return true;
      }
      w.GetInput().FeedPress(*p.centre);
      w.GetInput().FeedRelease();
      return true;
    };
  });
}

}  // namespace eng
