/*
 * Tracks which registered screens are open, stacks their canvases and derives from that whether
 * the field can be used. Sync evaluates the entries, numbers new openings, sets sort orders and
 * the draggable flag, then records what it saw. OnFrame repeats Sync only when SyncStillHolds
 * finds a difference, while Changed and SetFightBegun run it at once. FieldFree, BattleReady and
 * StripCovered work from the screens themselves, not from the last Sync.
 */
#include "ScreenOwner.h"

#include <algorithm>

#include "AdModule/Scripts/Ads/MediationAdInter.h"
#include "AdModule/Scripts/Ads/MediationAdReward.h"
#include "AdModule/Scripts/Ads/MediationAdsManager.h"
#include "GameValuesNew.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"

ScreenOwner* ScreenOwner::instance = nullptr;

ScreenOwner* ScreenOwner::In(const eng::World& world) {
  // An owner living in another world counts as none.
  return instance && &instance->GetWorld() == &world ? instance : nullptr;
}

bool ScreenOwner::FieldFree(const eng::World& world) {
  ScreenOwner* owner = In(world);
  return !owner || owner->FieldFree();
}

bool ScreenOwner::Draggable(const eng::World& world) {
  // The flag alone also holds in a battle's ready phase; the field is free only with nothing open.
  const GameValuesNew* values = GameValuesNew::values;
  return values && values->draggable && FieldFree(world);
}

void ScreenOwner::Changed(const eng::World& world) {
  if (ScreenOwner* owner = In(world)) owner->Sync();
}

bool ScreenOwner::FullScreenAdShowing() {
  const MediationAdsManager* ads = MediationAdsManager::instance;
  if (!ads) return false;
  if (ads->adInter && ads->adInter->adIsShowing) return true;
  return std::any_of(ads->adRewards.begin(), ads->adRewards.end(),
                     [](const MediationAdReward* r) { return r && r->adIsShowing; });
}

void ScreenOwner::OnCreated() {
  instance = this;
  Sync();
}

void ScreenOwner::OnDestroyed() {
  // A newer owner may have taken the pointer already, and the old one must not clear it.
  if (instance == this) instance = nullptr;
}

void ScreenOwner::OnFrame() {
  if (!SyncStillHolds()) Sync();
}

GameValuesNew* ScreenOwner::OwnValues() const {
  GameValuesNew* values = GameValuesNew::values;
  // The static pointer can belong to another world, whose flag this owner must not write.
  return values && &values->GetWorld() == &GetWorld() ? values : nullptr;
}

bool ScreenOwner::SyncStillHolds() const {
  // The activity version stands in for screens judged by their root, so those are not evaluated
  // one by one here.
  if (!syncedKnown_ || syncedActivity_ != GetWorld().ActivityVersion() || syncedFight_ != fightBegun_ ||
      syncedCount_ != entries_.size() || syncedAd_ != FullScreenAdShowing())
    return false;
  const GameValuesNew* values = OwnValues();
  if (values != syncedValues_ || (values && values->draggable != syncedDraggable_)) return false;
  for (const Entry& e : entries_) {
    const ScreenSpec& s = e.screen;
    if (s.root != e.syncedRoot || s.canvas != e.syncedCanvas || s.layer != e.syncedLayer ||
        s.canvasSortOrder != e.syncedBaseOrder || static_cast<bool>(s.isOpen) != e.syncedByTest)
      return false;
    if (s.canvas && s.canvas->sortOrder != e.syncedOrder) return false;
    // A screen's own test can change its answer without any object's activity changing, so it has
    // to be asked.
    if (s.isOpen && s.isOpen() != e.open) return false;
  }
  return true;
}

// The canvas's current order becomes the base that Sync restores when the screen closes, so call
// this while the canvas is not raised.
ScreenSpec& ScreenSpec::Raises(eng::Canvas* own) {
  canvas = own;
  canvasSortOrder = own ? own->sortOrder : 0;
  return *this;
}

ScreenSpec& ScreenOwner::Register(std::string name, eng::SceneObject* root, ScreenLayer layer) {
  Entry e;
  e.screen.name = std::move(name);
  e.screen.root = root;
  e.screen.layer = layer;
  // Kept beside the pointer so that Evaluate can ask the world whether the root still lives before
  // touching it.
  e.rootId = root ? root->Id() : 0;
  // A screen registered twice keeps one entry (the later description).
  for (Entry& old : entries_)
    if (old.screen.name == e.screen.name) {
      old = std::move(e);
      rootsOpenKnown_ = false;
      stripRootsKnown_ = false;
      syncedKnown_ = false;
      return old.screen;
    }
  entries_.push_back(std::move(e));
  rootsOpenKnown_ = false;
  stripRootsKnown_ = false;
  syncedKnown_ = false;
  return entries_.back().screen;
}

bool ScreenOwner::Evaluate(const Entry& e) const {
  if (e.screen.isOpen) return e.screen.isOpen();
  if (!e.screen.root || !GetWorld().IsAlive(e.rootId)) return false;
  return e.screen.root->ActiveInHierarchy();
}

bool ScreenOwner::Above(const Entry& a, const Entry& b) const {
  // The layer decides first; within one layer the screen opened later is above.
  if (a.screen.layer != b.screen.layer) return a.screen.layer > b.screen.layer;
  return a.openedAt > b.openedAt;
}

// Reads the open flags left by the last Sync, which is why Topmost and Back sync first.
const ScreenOwner::Entry* ScreenOwner::Top() const {
  const Entry* top = nullptr;
  for (const Entry& e : entries_)
    if (e.open && (!top || Above(e, *top))) top = &e;
  return top;
}

void ScreenOwner::Sync() {
  for (Entry& e : entries_) {
    const bool open = Evaluate(e);
    // Numbered only on the change from closed to open, so a screen that stays open keeps its place
    // in the stack.
    if (open && !e.open) e.openedAt = ++opened_;
    e.open = open;
  }
  // Canvases in stacking order: each open screen's own canvas draws over every open one under it.
  std::vector<Entry*>& stack = stack_;
  stack.clear();
  for (Entry& e : entries_) {
    if (!e.screen.canvas) continue;
    if (e.open)
      stack.push_back(&e);
    else
      e.screen.canvas->sortOrder = e.screen.canvasSortOrder;
  }
  // The swapped arguments put the lowest screen first.
  std::sort(stack.begin(), stack.end(), [this](const Entry* a, const Entry* b) { return Above(*b, *a); });
  int floor = 0;
  bool first = true;
  for (Entry* e : stack) {
    // The lowest canvas keeps its base order; each later one takes its own base or one more than
    // the highest so far, whichever is greater. Bases 5, 3 and 20, from the bottom up, become 5, 6
    // and 20.
    const int order = first ? e->screen.canvasSortOrder : std::max(e->screen.canvasSortOrder, floor + 1);
    e->screen.canvas->sortOrder = order;
    floor = first ? order : std::max(floor, order);
    first = false;
  }
  GameValuesNew* values = OwnValues();
  if (values) values->draggable = DraggableFlag();
  // Recorded after the changes above, so that OnFrame does not take the orders and flag set here
  // for a difference.
  syncedKnown_ = true;
  syncedActivity_ = GetWorld().ActivityVersion();
  syncedCount_ = entries_.size();
  syncedAd_ = FullScreenAdShowing();
  syncedFight_ = fightBegun_;
  syncedValues_ = values;
  syncedDraggable_ = values && values->draggable;
  for (Entry& e : entries_) {
    e.syncedRoot = e.screen.root;
    e.syncedCanvas = e.screen.canvas;
    e.syncedBaseOrder = e.screen.canvasSortOrder;
    e.syncedOrder = e.screen.canvas ? e.screen.canvas->sortOrder : 0;
    e.syncedLayer = e.screen.layer;
    e.syncedByTest = static_cast<bool>(e.screen.isOpen);
  }
}

bool ScreenOwner::IsOpen(std::string_view name) {
  for (const Entry& e : entries_)
    if (e.screen.name == name) return Evaluate(e);
  return false;
}

std::string ScreenOwner::Topmost() {
  Sync();
  const Entry* top = Top();
  return top ? top->screen.name : std::string();
}

bool ScreenOwner::FieldFree() {
  if (FullScreenAdShowing()) return false;
  // Screens with a test of their own are asked each time; those open by their root's activity are
  // looked at again only when some object's activity changed (fighters ask on every frame).
  size_t tested = 0;
  for (const Entry& e : entries_)
    if (e.screen.isOpen) {
      ++tested;
      if (e.screen.isOpen()) return false;
    }
  const uint64_t activity = GetWorld().ActivityVersion();
  // The number of tested screens belongs to the cache key because an entry that gains or loses its
  // own test moves between the two groups without any activity changing.
  if (!rootsOpenKnown_ || rootsOpenActivity_ != activity || rootsOpenTested_ != tested) {
    rootsOpen_ = std::any_of(entries_.begin(), entries_.end(),
                             [this](const Entry& e) { return !e.screen.isOpen && Evaluate(e); });
    rootsOpenActivity_ = activity;
    rootsOpenTested_ = tested;
    rootsOpenKnown_ = true;
  }
  return !rootsOpen_;
}

// True with nothing open, or with only battle screens open before the fight begins.
bool ScreenOwner::DraggableFlag() {
  if (FullScreenAdShowing()) return false;
  bool battle = false;
  for (const Entry& e : entries_) {
    if (!Evaluate(e)) continue;
    if (e.screen.layer != ScreenLayer::Battle) return false;
    battle = true;
  }
  return !battle || !fightBegun_;
}

// Unlike DraggableFlag, this needs an open battle screen: with nothing open it is false.
bool ScreenOwner::BattleReady() {
  if (FullScreenAdShowing() || fightBegun_) return false;
  bool battle = false;
  for (const Entry& e : entries_) {
    if (!Evaluate(e)) continue;
    if (e.screen.layer != ScreenLayer::Battle) return false;
    battle = true;
  }
  return battle;
}

bool ScreenOwner::StripCovered() {
  if (FullScreenAdShowing()) return true;
  // As in FieldFree: tests of their own each time, roots' activity again only when some changed.
  size_t tested = 0;
  for (const Entry& e : entries_)
    if (e.screen.isOpen) {
      ++tested;
      // An open battle screen leaves the strip uncovered but still counts as tested.
      if (e.screen.layer != ScreenLayer::Battle && e.screen.isOpen()) return true;
    }
  const uint64_t activity = GetWorld().ActivityVersion();
  if (!stripRootsKnown_ || stripRootsActivity_ != activity || stripRootsTested_ != tested) {
    stripRootsCover_ = std::any_of(entries_.begin(), entries_.end(), [this](const Entry& e) {
      return !e.screen.isOpen && e.screen.layer != ScreenLayer::Battle && Evaluate(e);
    });
    stripRootsActivity_ = activity;
    stripRootsTested_ = tested;
    stripRootsKnown_ = true;
  }
  return stripRootsCover_;
}

bool ScreenOwner::Back() {
  if (FullScreenAdShowing()) return true;  // the ad has the screen; nothing opens behind it
  Sync();
  const Entry* top = Top();
  // False tells the caller that the key is still unused, as when nothing is open or the top screen
  // has no back action.
  if (!top || !top->screen.back) return false;
  const bool handled = top->screen.back();
  // The action may have opened or closed screens, so orders and the draggable flag are brought up
  // to date before returning.
  Sync();
  return handled;
}

void ScreenOwner::SetFightBegun(bool begun) {
  fightBegun_ = begun;
  // The draggable flag depends on fightBegun_, so it is worked out again at once.
  Sync();
}
