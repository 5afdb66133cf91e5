/*
 * Drives the drag script verb by feeding pointer input to the world, and finds the screen points
 * of fighters and platforms by slot. The verb's arguments are checked first, then turned into an
 * action that keeps its own Drag and runs Advance until that returns true. Advance finds both
 * ends, then hovers, presses, moves and releases over separate calls: with 8 move frames that is
 * 11 calls once the fighter is ready.
 */
#include "PlaygroundVerbs.h"

#include <memory>
#include <optional>
#include <string>

#include "MonsterNew.h"
#include "PlatformNew.h"
#include "app/Numbers.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "script/Script.h"

namespace game {
namespace {

std::optional<int> Slot(const std::string& s) {
  auto v = eng::ParseNumber(s);
  // The trunc test turns away fractions and NaN: "3" passes, "3.5" does not.
  if (!v || *v != std::trunc(*v) || *v < 0 || *v > 15) return std::nullopt;
  return eng::ToInt(*v);
}

PlatformNew* PlatformOf(eng::World& world, int slot) {
  PlatformNew* found = nullptr;
  world.ForEachWithTag("Platform", [&](eng::SceneObject& obj) {
    // The walk goes on after a match, so the test on found keeps the first platform when two share
    // an index.
    if (auto* p = found ? nullptr : obj.Get<PlatformNew>(); p && p->index == slot) found = p;
  });
  return found;
}

// Where a press lands on the fighter: the centre of its collider, or its position.
glm::vec3 GripPoint(const MonsterNew& fighter) {
  const eng::SceneObject& obj = fighter.Object();
  if (auto* box = obj.Get<eng::BoxCollider>())
    return glm::vec3(obj.WorldMatrix() * glm::vec4(box->centre, 1.f));
  return obj.Position();
}

// A number of frames for a drag's move: 1 to 600 (10 s at 60 steps a second).
std::optional<int> MoveFrames(const std::string& s) {
  auto v = eng::ParseNumber(s);
  if (!v || *v != std::trunc(*v) || *v < 1 || *v > kDragMaxMoveFrames) return std::nullopt;
  return eng::ToInt(*v);
}

struct Drag {
  int from = 0, to = 0;
  int moveFrames = kDragMoveFrames;
  int phase = 0;  // 0 find, 1 press, 2 move, 3 release
  // Counts the calls spent in phase 0 without all the pieces in place.
  int waited = 0;
  int step = 0;
  glm::vec2 start{0.f}, end{0.f};
};

// True means the drag is over, released or failed; false asks for another call.
bool Advance(Drag& d, eng::World& world) {
  auto& input = world.GetInput();
  auto fail = [&](const std::string& why) {
    world.GetLog().Error("drag " + std::to_string(d.from) + " " + std::to_string(d.to) + ": " + why);
    return true;
  };
  switch (d.phase) {
    case 0: {
      eng::Camera* camera = eng::Camera::Main(world);
      PlatformNew* from = PlatformOf(world, d.from);
      PlatformNew* to = PlatformOf(world, d.to);
      MonsterNew* fighter = from ? from->Fighter() : nullptr;
      // A fighter must have run and be interactable before it is pressed. All the missing pieces
      // share one wait, and the 120th call without them ends the drag with an error.
      if (!camera || !to || !fighter || !fighter->HasRun() || !fighter->interactable) {
        if (++d.waited < kDragWaitFrames) return false;
        if (!camera) return fail("no main camera");
        if (!to) return fail("no platform for slot " + std::to_string(d.to));
        // A missing source platform ends here too, as it leaves fighter null.
        return fail("no fighter to pick up on slot " + std::to_string(d.from));
      }
      const eng::ScreenPoint a = camera->WorldToScreenPoint(GripPoint(*fighter));
      const eng::ScreenPoint b = camera->WorldToScreenPoint(to->Object().Position());
      if (!a.InFront() || !b.InFront()) return fail("a slot is behind the camera");
      // Both ends are fixed here in pixels; later movement of the fighter, platform or camera is
      // not followed.
      d.start = a.px;
      d.end = b.px;
      input.FeedMove(d.start);  // hover first, as a finger comes down over the fighter
      d.phase = 1;
      return false;
    }
    case 1:
      input.FeedPress(d.start);
      d.phase = 2;
      return false;
    case 2: {
      ++d.step;
      // step was raised first, so with 8 frames t runs from 0.125 to 1 and the last move lands on
      // the end point.
      const float t = static_cast<float>(d.step) / static_cast<float>(d.moveFrames);
      input.FeedMove(d.start + (d.end - d.start) * t);
      if (d.step >= d.moveFrames) d.phase = 3;
      return false;
    }
    default:
      // Released one call after the last move, with the pointer already at the end point.
      input.FeedRelease();
      return true;
  }
}

}  // namespace

std::optional<glm::vec2> FighterScreenPoint(eng::World& world, int slot) {
  eng::Camera* camera = eng::Camera::Main(world);
  PlatformNew* platform = PlatformOf(world, slot);
  MonsterNew* fighter = platform ? platform->Fighter() : nullptr;
  // Unlike the drag, this neither waits nor asks whether the fighter has run or is interactable.
  if (!camera || !fighter) return std::nullopt;
  const eng::ScreenPoint p = camera->WorldToScreenPoint(GripPoint(*fighter));
  if (!p.InFront()) return std::nullopt;
  return p.px;
}

std::optional<glm::vec2> PlatformScreenPoint(eng::World& world, int slot) {
  eng::Camera* camera = eng::Camera::Main(world);
  PlatformNew* platform = PlatformOf(world, slot);
  if (!camera || !platform) return std::nullopt;
  const eng::ScreenPoint p = camera->WorldToScreenPoint(platform->Object().Position());
  if (!p.InFront()) return std::nullopt;
  return p.px;
}

void RegisterDragVerb(eng::ScriptRunner& runner) {
  runner.Register(
      "drag",
      [](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (args.size() < 2 || args.size() > 3 || !Slot(args[0]) || !Slot(args[1]))
          return "takes two slot numbers from 0 to 15 and, optionally, a number of frames";
        if (args.size() == 3 && !MoveFrames(args[2]))
          return "moves for 1 to " + std::to_string(kDragMaxMoveFrames) + " frames";
        return std::nullopt;
      },
      [](const eng::ScriptLine& line) -> eng::ScriptRunner::Action {
        // Shared, so that copies of the action advance the same drag.
        auto drag = std::make_shared<Drag>();
        // Read without a test: relies on the check above having accepted these arguments.
        drag->from = *Slot(line.args[0]);
        drag->to = *Slot(line.args[1]);
        if (line.args.size() == 3) drag->moveFrames = *MoveFrames(line.args[2]);
        return [drag](eng::World& world) { return Advance(*drag, world); };
      });
}

}  // namespace game
