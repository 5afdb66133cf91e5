#pragma once
// The one owner of what covers the field. Every full-screen or modal screen registers here once, in
// the scene part that builds it; the owner watches what is open (in any order and nesting) and derives
// the rest, so no screen saves or restores input flags of its own:
//  - GameValuesNew::draggable: true when nothing is open, or when the battle screen alone is open and
//    its fight has not begun (the battle camera may be turned before each fight of a streak).
//  - FieldFree(): nothing open at all.
//  - Draggable(world): the one answer to whether the playground's fighters take drags: the field is
//    free and GameValuesNew::draggable holds (without an owner, that flag alone).
//  - Order: a screen opened later is on top of those open before it (layers Battle < Modal < Quit,
//    a full-screen ad above all). A screen with its own canvas has it raised over the open screens
//    under it, so what is drawn on top is also what takes the presses.
//  - The back key: Back() runs the topmost screen's back action (close, collect, return to the field).
//  - The no-internet strip hides while any screen other than the battle is open (StripCovered()).
//
// Registering a screen is one line in the scene part that builds it (the owner of a scene part is
// game::ScreensOf(refs), null in scenes without a GameManager), e.g.
//   if (auto* s = ScreensOf(refs)) s->Register("Wheel", &panel).OnBack([&ui] { return ui.Close(), true; });
// then optionally .Raises(&ownCanvas) and .OpenWhen(fn). Registering a name again replaces it.
// `root` is open while it is active in the hierarchy; `isOpen` replaces that test where a screen's
// state is more than one object (a win waiting to be shown). Opening or closing a screen needs no call
// here; a screen that opens mid-frame calls ScreenOwner::Changed so the rest of the frame sees it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Behaviour.h"

namespace eng {
class Canvas;
class SceneObject;
class World;
}  // namespace eng
class GameValuesNew;

enum class ScreenLayer { Battle = 0, Modal = 1, Quit = 2 };

struct ScreenSpec {
  std::string name;
  eng::SceneObject* root = nullptr;  // open while active in the hierarchy
  ScreenLayer layer = ScreenLayer::Modal;
  std::function<bool()> isOpen;   // when set, decides instead of `root`
  std::function<bool()> back;     // the back key while topmost; false: not handled
  eng::Canvas* canvas = nullptr;  // the screen's own canvas, raised while it is on top
  int canvasSortOrder = 0;        // the canvas's order while the screen is not raised

  ScreenSpec& OpenWhen(std::function<bool()> fn) {
    isOpen = std::move(fn);
    return *this;
  }
  ScreenSpec& OnBack(std::function<bool()> fn) {
    back = std::move(fn);
    return *this;
  }
  ScreenSpec& Raises(eng::Canvas* own);
};

class ScreenOwner : public eng::Behaviour {
 public:
  static ScreenOwner* instance;
  // The owner of `world`'s scene, or null (scenes and fixtures without one).
  static ScreenOwner* In(const eng::World& world);
  // True when `world` has no owner or nothing covers its field.
  static bool FieldFree(const eng::World& world);
  // Whether the playground's fighters take drags now.
  static bool Draggable(const eng::World& world);
  // A screen opened or closed mid-frame: the owner looks again now.
  static void Changed(const eng::World& world);
  // A full-screen ad (interstitial or rewarded video) is on screen.
  static bool FullScreenAdShowing();

  // Registers (or describes again) the screen `name`; the result takes the optional parts.
  ScreenSpec& Register(std::string name, eng::SceneObject* root, ScreenLayer layer = ScreenLayer::Modal);

  bool IsOpen(std::string_view name);
  // The name of the topmost open screen ("" when none).
  std::string Topmost();
  bool IsTopmost(std::string_view name) { return !name.empty() && Topmost() == name; }
  bool FieldFree();
  // The battle screen is open with nothing over it and its fight has not begun.
  bool BattleReady();
  bool StripCovered();
  // The back key. True when the topmost screen handled it (or a full-screen ad swallowed it); false
  // when nothing is open or the topmost screen has no back action: the caller opens the quit screen.
  bool Back();

  // The battle's fight began (Begin) or is over / not yet begun (Battle, EndBattle).
  void SetFightBegun(bool begun);
  bool FightBegun() const { return fightBegun_; }

  // Looks at every screen again and writes the derived flags.
  void Sync();

  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  struct Entry {
    ScreenSpec screen;
    uint64_t rootId = 0;
    bool open = false;
    long openedAt = 0;  // order of opening; later is higher
    // What decided the entry at the last Sync, and the sort order that gave its canvas.
    const eng::SceneObject* syncedRoot = nullptr;
    const eng::Canvas* syncedCanvas = nullptr;
    int syncedBaseOrder = 0;
    int syncedOrder = 0;
    ScreenLayer syncedLayer{};
    bool syncedByTest = false;
  };
  bool Evaluate(const Entry& e) const;
  // What Sync writes to GameValuesNew::draggable: nothing open, or the battle ready alone.
  bool DraggableFlag();
  // Nothing Sync reads has changed since it last ran, and what it wrote is as it left it.
  bool SyncStillHolds() const;
  GameValuesNew* OwnValues() const;
  const Entry* Top() const;
  bool Above(const Entry& a, const Entry& b) const;

  std::vector<Entry> entries_;
  std::vector<Entry*> stack_;  // Sync's open screens with canvases, kept to reuse its storage
  // Whether a screen open by its root's activity is open, as of the world's activity version.
  bool rootsOpenKnown_ = false;
  bool rootsOpen_ = false;
  uint64_t rootsOpenActivity_ = 0;
  size_t rootsOpenTested_ = 0;  // screens with a test of their own when it was found
  // The same for a screen open by its root's activity that covers the strip.
  bool stripRootsKnown_ = false;
  bool stripRootsCover_ = false;
  uint64_t stripRootsActivity_ = 0;
  size_t stripRootsTested_ = 0;
  long opened_ = 0;
  bool fightBegun_ = false;
  // The last Sync's inputs beside the entries.
  bool syncedKnown_ = false;
  uint64_t syncedActivity_ = 0;
  size_t syncedCount_ = 0;
  bool syncedAd_ = false;
  bool syncedFight_ = false;
  const GameValuesNew* syncedValues_ = nullptr;
  bool syncedDraggable_ = false;
};
