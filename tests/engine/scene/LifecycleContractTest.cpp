// The lifecycle contract as a table: each row is a sequence of operations on a small world and the
// exact events they must give, frame by frame ("|" ends a frame). Rows name the rule they hold.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/WorldFixture.h"
#include "time/Task.h"

namespace {

// Where probes write. It is a global pointer so that callbacks fired while a world is being torn
// down still find the log; the fixture sets it before a scene is loaded and clears it after the
// world is gone.
std::vector<std::string>* gLog = nullptr;

// Notes every callback; per-frame hooks let a row act from inside the frame walk.
struct Probe : eng::Behaviour {
  std::string id;
  std::function<void()> onFrame;  // runs in OnFrame, after the note
  explicit Probe(std::string i) : id(std::move(i)) {}
  // Events read "id:what". The row filter later relies on the id coming first.
  void Note(const std::string& what) { gLog->push_back(id + ":" + what); }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnFirstRun() override { Note("first"); }
  void OnFrame() override {
    // Noted before the hook runs, so whatever the hook causes is logged after this frame call:
    // "A:frame" and then "B:enabled".
    Note("frame");
    if (onFrame) onFrame();
  }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
};

// A probe with no per-frame work: it only notes what reaches it.
struct QuietProbe : eng::Behaviour {
  std::string id;
  explicit QuietProbe(std::string i) : id(std::move(i)) {}
  void Note(const std::string& what) { gLog->push_back(id + ":" + what); }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnFirstRun() override { Note("first"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
};

// Both the text and the awaiter are taken by value, so they live in the coroutine's own frame
// across the suspension; a reference to a caller's temporary would dangle by the time it wakes.
// The start note is logged before the wait, which lets a row see that the task began even if it is
// stopped later.
eng::Task Waiter(Probe* p, std::string what, eng::detail::WaitAwaiter wait) {
  (void)p;
  gLog->push_back(what + "-start");
  co_await std::move(wait);
  gLog->push_back(what + "-woke");
}

eng::Task Inner(Probe* p) {
  (void)p;
  // Two frames of Contract::kStep, so a row of two frames sees it end in the second.
  co_await eng::WaitSeconds(2.f / 32.f);
  gLog->push_back("inner-done");
}
eng::Task Outer(Probe* p) {
  // Suspends until Inner has finished, so "outer-done" must follow "inner-done", and in the same
  // frame.
  co_await Inner(p);
  gLog->push_back("outer-done");
}

class Contract : public test::WorldFixture {
 public:
  using WorldFixture::world;
  // A power of two, exact in a float, so adding up steps reaches a wait's deadline without
  // rounding error. Two steps are exactly 2 / 32 s.
  static constexpr float kStep = 1.f / 32.f;
  std::vector<std::string> log;
  // Looks up objects by the id a row uses. The world owns them, so an entry dangles once its
  // object is destroyed, and both maps must be emptied when the world is replaced.
  std::map<std::string, eng::SceneObject*> objects;
  std::map<std::string, Probe*> probes;

  // Run by the test framework and again by the test for each row, because scenes are registered on
  // a world and a new world has none.
  void SetUp() override {
    gLog = &log;
    world->RegisterScene(0, "First",
                         [this](eng::SceneBuilder& b) { b.Stage([this](eng::World&) { Make("S"); }); });
    world->RegisterScene(1, "Second",
                         [this](eng::SceneBuilder& b) { b.Stage([this](eng::World&) { Make("T"); }); });
    // Outside a frame the load takes effect at once, so S is already made and enabled here.
    // Clearing the log then keeps those two events out of the rows.
    world->LoadScene(0);
    log.clear();
  }
  void TearDown() override {
    // The world goes first: its teardown calls OnDisabled and OnDestroyed, which still write
    // through gLog.
    world.reset();
    gLog = nullptr;
  }

  // Operations a row is written in.
  Probe& Make(const std::string& id, const std::string& parent = "") {
    // at() throws for an unknown parent id, so a misspelt row fails instead of quietly making a
    // root object.
    auto& o = world->Create(id, parent.empty() ? nullptr : objects.at(parent));
    objects[id] = &o;
    // On an active object Add itself runs OnCreated and OnEnabled, so both are logged before this
    // returns.
    return *(probes[id] = &o.Add<Probe>(id));
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world->Step(kStep);
      // The mark comes after the step, so events from operations between frames land in the
      // segment of the frame that follows them.
      log.push_back("|");
    }
  }
};

using Op = std::function<void(Contract&)>;
// One case: the operations run in order, and the log must then equal events exactly, with nothing
// extra or missing. The rule text is printed when it does not.
struct Row {
  const char* rule;
  std::vector<Op> ops;
  std::vector<std::string> events;
};

// Captures by copy, as the other builders do: the table outlives the arguments it was built from.
Op Make(std::string id, std::string parent = "") {
  return [=](Contract& c) { c.Make(id, parent); };
}
Op Frames(int n = 1) {
  return [=](Contract& c) { c.Frames(n); };
}
Op Enable(std::string id, bool on) {
  return [=](Contract& c) { c.probes.at(id)->SetEnabled(on); };
}
Op Activate(std::string id, bool on) {
  return [=](Contract& c) { c.objects.at(id)->SetActive(on); };
}
Op Destroy(std::string id) {
  return [=](Contract& c) { c.world->Destroy(c.objects.at(id)); };
}
Op OnFrame(std::string id, std::function<void(Contract&)> fn) {
  // The hook stays set and runs again on later frames. In the row where C enables B, the second
  // frame calls SetEnabled(true) on an enabled B, and no second "B:enabled" may appear. The
  // fixture is held by reference, which works because it outlives the probes' frames.
  return [=](Contract& c) { c.probes.at(id)->onFrame = [&c, fn] { fn(c); }; };
}
// Takes a function that makes the wait, not a wait, so that it is created when the operation runs
// and not when the table is built. The real-time row depends on this: its wait must count from the
// clock after four frames.
Op Wait(std::string id, std::string what, std::function<eng::detail::WaitAwaiter()> wait) {
  return [=](Contract& c) {
    Probe* p = c.probes.at(id);
    p->StartTask(Waiter(p, what, wait()));
  };
}
Op CallLater(std::string id, float delay) {
  return [=](Contract& c) {
    Probe* p = c.probes.at(id);
    // Logs through the probe, so the event carries the id of the behaviour that owns the call.
    p->CallLater("later", delay, [p] { p->Note("call"); });
  };
}
Op TimeScale(float s) {
  return [=](Contract& c) { c.world->SetTimeScale(s); };
}

// The table is built on the first call and then kept, so nothing in it may hold on to a particular
// world or fixture; operations receive the fixture when they run.
const std::vector<Row>& Rows() {
  // The timing rows choose numbers that tell two clocks apart. At scale 0.5 a wait of one step
  // needs two frames, since each adds only 1/64 s of scaled time. At scale 0.25 a real-time wait
  // of two steps wakes after two frames, where a scaled one would take eight.
  static const std::vector<Row> rows = {
      {"made: created and enabled at once, first run and frames from the next frame",
       {Make("A"), Frames(2)},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:frame", "|"}},
      {"disabled before its first frame: no first run until enabled again",
       {Make("A"), Enable("A", false), Frames(), Enable("A", true), Frames()},
       {"A:created", "A:enabled", "A:disabled", "|", "A:enabled", "A:first", "A:frame", "|"}},
      {"disabled and enabled again: no second first run, frames resume",
       {Make("A"), Frames(), Enable("A", false), Frames(), Enable("A", true), Frames()},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:disabled", "|", "A:enabled", "A:frame", "|"}},
      {"re-enabled by a later behaviour in the walk: its call this frame has passed, not doubled",
       {Make("A"), Make("B"), Make("C"), Frames(), Enable("B", false), Frames(),
        OnFrame("C", [](Contract& c) { c.probes.at("B")->SetEnabled(true); }), Frames(2)},
       {"A:created", "A:enabled", "B:created", "B:enabled", "C:created", "C:enabled", "A:first",
        "B:first",   "C:first",   "A:frame",   "B:frame",   "C:frame",   "|",         "B:disabled",
        "A:frame",   "C:frame",   "|",         "A:frame",   "C:frame",   "B:enabled", "|",
        "A:frame",   "B:frame",   "C:frame",   "|"}},
      {"re-enabled by an earlier behaviour in the walk: called this frame, once",
       {Make("A"), Make("B"), Frames(), Enable("B", false), Frames(),
        OnFrame("A", [](Contract& c) { c.probes.at("B")->SetEnabled(true); }), Frames()},
       {"A:created", "A:enabled", "B:created", "B:enabled", "A:first", "B:first", "A:frame", "B:frame", "|",
        "B:disabled", "A:frame", "|", "A:frame", "B:enabled", "B:frame", "|"}},
      {"destroyed: disabled then destroyed at the frame's end",
       {Make("A"), Frames(), Destroy("A"), Frames()},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:frame", "A:disabled", "A:destroyed", "|"}},
      {"never created (its object never active): destroyed without a destroyed callback",
       {Make("P"), Activate("P", false), Make("A", "P"), Frames(), Destroy("P"), Frames()},
       {"P:created", "P:enabled", "P:disabled", "|", "P:destroyed", "|"}},
      {"parent deactivated: the subtree is disabled, reactivated without a second first run",
       {Make("P"), Make("A", "P"), Frames(), Activate("P", false), Frames(), Activate("P", true), Frames()},
       {"P:created", "P:enabled", "A:created", "A:enabled", "P:first", "A:first", "P:frame", "A:frame", "|",
        "P:disabled", "A:disabled", "|", "P:enabled", "A:enabled", "P:frame", "A:frame", "|"}},
      {"deactivation drops pending calls: they do not come back with the object",
       {Make("A"), CallLater("A", 2 * Contract::kStep), Activate("A", false), Activate("A", true), Frames(3)},
       {"A:created", "A:enabled", "A:disabled", "A:enabled", "A:first", "A:frame", "|", "A:frame", "|",
        "A:frame", "|"}},
      {"a call later falls due after the frame walk of its frame",
       {Make("A"), CallLater("A", 2 * Contract::kStep), Frames(2)},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:frame", "A:call", "|"}},
      {"deactivation stops tasks: a wait never wakes",
       {Make("A"), Wait("A", "t", [] { return eng::WaitSeconds(Contract::kStep); }), Activate("A", false),
        Activate("A", true), Frames(2)},
       {"A:created", "A:enabled", "t-start", "A:disabled", "A:enabled", "A:first", "A:frame", "|", "A:frame",
        "|"}},
      {"a scaled wait follows the time scale",
       {Make("A"), TimeScale(0.5f), Wait("A", "t", [] { return eng::WaitSeconds(Contract::kStep); }),
        Frames(2)},
       {"A:created", "A:enabled", "t-start", "A:first", "A:frame", "|", "A:frame", "t-woke", "|"}},
      {"a real-time wait ignores the time scale, armed on the real clock",
       {Make("A"), TimeScale(0.25f), Frames(4),
        Wait("A", "t", [] { return eng::WaitRealSeconds(2 * Contract::kStep); }), Frames(2)},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:frame", "|", "A:frame", "|", "A:frame", "|",
        "t-start", "A:frame", "|", "A:frame", "t-woke", "|"}},
      {"an awaited task: the outer one goes on after the inner one ends",
       {Make("A"), [](Contract& c) { c.probes.at("A")->StartTask(Outer(c.probes.at("A"))); }, Frames(2)},
       {"A:created", "A:enabled", "A:first", "A:frame", "|", "A:frame", "inner-done", "outer-done", "|"}},
      {"a stopped task never wakes",
       {Make("A"), Wait("A", "t", [] { return eng::WaitSeconds(Contract::kStep); }),
        [](Contract& c) { c.probes.at("A")->StopAllTasks(); }, Frames(2)},
       {"A:created", "A:enabled", "t-start", "A:first", "A:frame", "|", "A:frame", "|"}},
      {"scene switch: the old scene's behaviours go at the frame's end, the new one's start next frame",
       {Frames(), OnFrame("S", [](Contract& c) { c.world->LoadScene(1); }), Frames(2)},
       {"S:first", "S:frame", "|", "S:frame", "S:disabled", "S:destroyed", "T:created", "T:enabled", "|",
        "T:first", "T:frame", "|"}},
      {"a behaviour with no frame work: first run only",
       {[](Contract& c) { c.world->Create("Q").Add<QuietProbe>("Q"); }, Frames(2)},
       {"Q:created", "Q:enabled", "Q:first", "|", "|"}},
  };
  return rows;
}

TEST_F(Contract, EveryRowGivesExactlyItsEvents) {
  for (const Row& row : Rows()) {
    // Replacing the world tears down the previous row's, and those callbacks still reach the log;
    // SetUp below clears it before this row begins.
    world = MakeWorld();
    // These pointers led into the old world. SetUp fills in S again.
    objects.clear();
    probes.clear();
    SetUp();
    // The scene's own probe is in every row: rows that do not look at it leave it out.
    const bool scene = std::any_of(row.events.begin(), row.events.end(),
                                   [](const std::string& e) { return e.rfind("S:", 0) == 0; });
    if (!scene) {
      // Deactivated, S takes no frames during the row; its own "S:disabled" is cleared straight
      // after.
      objects.at("S")->SetActive(false);
      log.clear();
    }
    for (const Op& op : row.ops) op(*this);
    std::vector<std::string> seen;
    // Drops whatever S still logged when the row does not mention it. Frame marks and task notes
    // have no such prefix and stay.
    for (auto& e : log)
      if (scene || e.rfind("S:", 0) != 0) seen.push_back(e);
    EXPECT_EQ(seen, row.events) << row.rule;
  }
}

}  // namespace
