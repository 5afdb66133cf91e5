/*
 * Drives a small world frame by frame and checks which behaviour callbacks fire, in what order,
 * and when objects, scenes and timed work come and go. Recorder writes its callbacks to a shared
 * event list, which the Lifecycle fixture owns and Take() empties, so a check sees just what
 * happened since the last one. Other small behaviours pause their frames, spawn objects, throw, or
 * claim an instance slot from inside a callback. Tests create objects, often discard the creation
 * events with Take(), then step and compare.
 */
#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

// Set for the length of a test. Behaviours have no link to the fixture, so they log through this
// pointer.
std::vector<std::string>* gEvents = nullptr;

// Overrides the lifecycle and app callbacks so that a test can compare their exact order. Because
// it overrides OnFrame, it also takes part in the per-frame walk.
struct Recorder : eng::Behaviour {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Note(const std::string& what) { gEvents->push_back(id + ":" + what); }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnFirstRun() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }
  // The flag becomes two different words, so a test can tell a pause from a resume by the text
  // alone.
  void OnAppPause(bool p) override { Note(p ? "pause" : "resume"); }
  void OnAppFocus(bool f) override { Note(f ? "focus" : "focus-lost"); }
  void OnAppQuit() override { Note("quit"); }
};

class Lifecycle : public WorldFixture {
 protected:
  std::vector<std::string> events;
  void SetUp() override { gEvents = &events; }
  void TearDown() override {
    // Destroying the world still fires callbacks, so it must happen while gEvents is valid.
    world.reset();
    gEvents = nullptr;
  }
  // Hands over the list and leaves an empty one behind, so calling it without using the result
  // discards the events so far.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST_F(Lifecycle, CreatedEnabledFirstRunThenFramesInCreationOrder) {
  auto& a = world->Create("a");
  a.Add<Recorder>("A");
  auto& b = world->Create("b");
  b.Add<Recorder>("B");
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:created", "A:enabled", "B:created", "B:enabled"}));
  Step();
  // First runs are a pass of their own: B's comes before A's first frame call, not after it.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:first", "B:first", "A:frame", "B:frame"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "B:frame"}));
}

// No per-frame work of its own: it leaves the per-frame walk, the others keep their order.
struct Quiet : eng::Behaviour {
  // No OnFrame here: after its first run it has nothing to be called for. It does not log
  // disabling or destruction either.
  void OnFirstRun() override { gEvents->push_back("Q:first"); }
};

TEST_F(Lifecycle, BehavioursWithoutFrameWorkLeaveTheWalkAndTheRestKeepTheirOrder) {
  auto& a = world->Create("a");
  auto& recA = a.Add<Recorder>("A");
  auto& q1 = world->Create("q1");
  q1.Add<Quiet>();
  world->Create("b").Add<Recorder>("B");
  world->Create("q2").Add<Quiet>();
  Take();
  Step();
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"A:first", "Q:first", "B:first", "Q:first", "A:frame", "B:frame"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "B:frame"}));
  // Disabling one behaviour and destroying an object with a Quiet together checks that removals
  // from both groups leave B in place. The Quiet adds nothing to the events.
  recA.SetEnabled(false);
  world->Destroy(&q1);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:disabled", "B:frame"}));
  recA.SetEnabled(true);
  world->Create("c").Add<Recorder>("C");
  Take();
  Step();
  // A was enabled again after B had been running alone, yet it comes back ahead of B: the order is
  // that of creation, not of enabling. C, the newest, goes last.
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:first", "A:frame", "B:frame", "C:frame"}));
}

// Rests after each frame it is woken for; `wake` brings the other one back from inside the walk.
struct Napper : eng::Behaviour {
  std::string id;
  // Another Napper to resume, not owned. Null means wake nobody.
  Napper* wake = nullptr;
  explicit Napper(std::string i) : id(std::move(i)) {}
  // Wakes the other one first and then rests itself, so each wake-up buys exactly one frame call.
  void OnFrame() override {
    gEvents->push_back(id + ":frame");
    if (wake) wake->Resume();
    PauseFrames();
  }
  // Lets the test, or another Napper, call ResumeFrames from outside the behaviour.
  void Resume() { ResumeFrames(); }
};

TEST_F(Lifecycle, PausedFramesResumeInCreationOrderThisFrameWhenTheWalkHasNotPassed) {
  auto& early = world->Create("early").Add<Napper>("E");
  world->Create("a").Add<Recorder>("A");
  auto& waker = world->Create("waker").Add<Napper>("W");
  auto& late = world->Create("late").Add<Napper>("L");
  Take();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:first", "E:frame", "A:frame", "W:frame", "L:frame"}));
  Step();
  // The three Nappers rested after their first call, which leaves only the Recorder in the walk.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame"}));
  // Woken from outside the walk: back in its own place.
  waker.Resume();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "W:frame"}));
  // Woken during the walk: the one ahead runs this frame, the one behind from the next.
  waker.Resume();
  // L was made after W, so the walk has not reached it when W wakes it, and it runs in the same
  // frame.
  waker.wake = &late;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "W:frame", "L:frame"}));
  waker.Resume();
  // E was made before W, so its turn has passed by the time W wakes it; it appears only in the
  // following step.
  waker.wake = &early;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame", "W:frame"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"E:frame", "A:frame"}));
  // Resting survives a disable; a resume while disabled waits for the enable.
  early.SetEnabled(false);
  // The resume is remembered though nothing may run yet: the next step shows only A, and E runs in
  // the first step after it is enabled.
  early.Resume();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:frame"}));
  early.SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"E:frame", "A:frame"}));
}

struct Spawner : eng::Behaviour {
  void OnFrame() override {
    if (!made) {
      made = true;
      // Made from inside the walk, so L is created and enabled at once while its first run has to
      // wait.
      Object().GetWorld().Create("late").Add<Recorder>("L");
    }
  }
  // Limits the spawner to one object; without it each frame would add another.
  bool made = false;
};

TEST_F(Lifecycle, BehaviourMadeDuringFrameWaitsForNextFrame) {
  world->Create("s").Add<Spawner>();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"L:created", "L:enabled"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"L:first", "L:frame"}));
}

TEST_F(Lifecycle, DeactivateParentDisablesSubtreeAndReactivateEnablesWithoutSecondFirstRun) {
  auto& parent = world->Create("p");
  auto& child = world->Create("c", &parent);
  child.Add<Recorder>("C");
  Step();
  Take();
  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The child's own flag is untouched. Only the combined state, which includes its parents, turns
  // false, and that is what disables its behaviours.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:disabled"}));
  Step();
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  Step();
  // No "C:first" here: the first run is spent once and deactivation does not give it back.
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:enabled", "C:frame"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  auto& o = world->Create("o");
  o.SetActive(false);
  o.Add<Recorder>("O");
  // Adding a behaviour to an inactive object is silent: even OnCreated waits for the first
  // activation.
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"O:created", "O:enabled"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndObjectStillCountsAmongChildren) {
  auto& parent = world->Create("p");
  auto& child = world->Create("c", &parent);
  child.Add<Recorder>("C");
  Step();
  Take();
  world->Destroy(&child);
  // Destroy only marks the child. It keeps its place under the parent until the end of the frame,
  // so a count taken right after a destroy still includes it.
  EXPECT_EQ(parent.ChildCount(), 1);
  EXPECT_TRUE(child.IsDestroyed());
  EXPECT_TRUE(Take().empty());
  Step();  // the frame still runs it, then the destroy takes effect
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:frame", "C:disabled", "C:destroyed"}));
  EXPECT_EQ(parent.ChildCount(), 0);
  EXPECT_EQ(world->Find("c"), nullptr);
}

TEST_F(Lifecycle, DestroyingParentDestroysChildrenAndTimedDestroyWaits) {
  auto& parent = world->Create("p");
  world->Create("c", &parent).Add<Recorder>("C");
  auto& fx = world->Create("fx");
  fx.Add<Recorder>("F");
  world->Destroy(&parent);
  // A delayed destroy: the object lives through the first step and is gone once half a second has
  // been run.
  world->Destroy(&fx, 0.5f);
  Step();
  Take();
  // This lookup also finds inactive objects, so null means the child is really gone and not just
  // switched off.
  EXPECT_EQ(world->FindAnyState("c"), nullptr);
  EXPECT_NE(world->Find("fx"), nullptr);
  RunUntil(0.5f);
  EXPECT_EQ(world->Find("fx"), nullptr);
}

TEST_F(Lifecycle, AppEventsReachLiveBehaviours) {
  world->Create("a").Add<Recorder>("A");
  auto& off = world->Create("off");
  off.Add<Recorder>("X");
  off.SetActive(false);
  Take();
  world->PostPause(true);
  world->PostFocus(false);
  // Posted app events wait for the step and are delivered in posting order, ahead of A's first
  // run, which is why they sit at indexes 0 and 1. X is on an inactive object and hears nothing.
  Step();
  auto ev = Take();
  EXPECT_EQ(ev[0], "A:pause");
  EXPECT_EQ(ev[1], "A:focus-lost");
  world->DeliverQuitNow();
  // Quit is delivered once: the second call must add no event.
  world->DeliverQuitNow();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:quit"}));
}

TEST_F(Lifecycle, FindByNameAndTagSkipInactiveAndKeepCreationOrder) {
  auto& a = world->Create("m1");
  a.tag = "Monster";
  auto& b = world->Create("m2");
  b.tag = "Monster";
  auto& c = world->Create("m3");
  c.tag = "Monster";
  b.SetActive(false);
  auto found = world->FindAllWithTag("Monster");
  // Stops the test on a wrong count, so the two index reads below stay in range.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &c);
  EXPECT_EQ(world->Find("m2"), nullptr);
  EXPECT_EQ(world->FindAnyState("m2"), &b);
}

TEST_F(Lifecycle, TemplateStartsBehavioursOnlyWhenWholeTreeIsBuilt) {
  struct Needy : eng::Behaviour {
    // -1 tells "OnCreated has not run" apart from "ran and saw no children".
    int childrenSeen = -1;
    void OnCreated() override { childrenSeen = Object().ChildCount(); }
  };
  auto tpl = eng::MakeTemplate("fighter", [](eng::SceneObject& root) {
    // Added before the markers on purpose: if OnCreated ran at once, as it does on a plain active
    // object, it would count 0 children.
    root.Add<Needy>();
    root.GetWorld().Create("marker0", &root);
    root.GetWorld().Create("marker1", &root);
  });
  auto& parent = world->Create("platform");
  parent.SetLocalPosition({1, 0, 0});
  // The position is in world space even though a parent is given: world x 1 under a parent at x 1
  // leaves local x 0. glm's quaternion constructor takes w first, so this is the identity
  // rotation.
  auto& inst = world->Instantiate(tpl, {1, 2, 3}, glm::quat(1, 0, 0, 0), &parent);
  EXPECT_EQ(inst.Get<Needy>()->childrenSeen, 2);
  EXPECT_EQ(inst.Parent(), &parent);
  EXPECT_NEAR(inst.Position().y, 2.f, 1e-6f);
  EXPECT_NEAR(inst.LocalPosition().x, 0.f, 1e-6f);
}

TEST_F(Lifecycle, ParentingKeepsOrResetsWorldPosition) {
  auto& p = world->Create("p");
  p.SetLocalPosition({10, 0, 0});
  p.SetEulerAngles({0, 90, 0});
  p.SetLocalScale(glm::vec3(2.f));
  auto& c = world->Create("c");
  c.SetLocalPosition({1, 1, 1});
  // With true the world position is kept and the local one is recalculated through the parent's
  // offset, quarter turn and doubled scale.
  c.SetParent(&p, true);
  EXPECT_NEAR(glm::distance(c.Position(), glm::vec3(1, 1, 1)), 0.f, 1e-5f);
  c.SetParent(nullptr, true);
  // With false the numbers are kept instead: the child was at (1, 1, 1) in the world, and that
  // becomes its local position.
  c.SetParent(&p, false);
  EXPECT_NEAR(glm::distance(c.LocalPosition(), glm::vec3(1, 1, 1)), 0.f, 1e-5f);
  const glm::vec3 e = eng::EulerFromQuat(eng::QuatFromEuler({30, 45, 60}));
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST_F(Lifecycle, ScenesSwitchAtEndOfFrameAndKeepAliveSurvives) {
  world->RegisterScene(0, "Start", [](eng::SceneBuilder& b) {
    b.Stage([](eng::World& w) { w.Create("startObj").Add<Recorder>("S"); });
  });
  world->RegisterScene(1, "Play", [](eng::SceneBuilder& b) {
    b.Stage([](eng::World& w) { w.Create("one"); });
    // A second stage means the load needs more than one frame, so the test can look at it half
    // done.
    b.Stage([](eng::World& w) { w.Create("two").Add<Recorder>("P"); });
  });
  world->LoadScene(0);
  EXPECT_EQ(world->ActiveSceneName(), "Start");
  auto& keeper = world->Create("keeper");
  world->KeepAlive(&keeper);
  Step();
  Take();
  auto op = world->LoadSceneAsync(1);
  Step();  // first stage built, not yet live
  EXPECT_FALSE(op->IsDone());
  // Objects of a scene still being built are hidden from lookups, although the progress already
  // shows that work was done.
  EXPECT_EQ(world->Find("one"), nullptr);
  EXPECT_GT(op->Progress(), 0.f);
  Step();
  Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(world->ActiveSceneName(), "Play");
  EXPECT_EQ(world->Find("startObj"), nullptr);
  EXPECT_NE(world->Find("keeper"), nullptr);
  EXPECT_NE(world->Find("two"), nullptr);
  auto ev = Take();
  // Only the presence of the events is checked, not their order. The object that was not kept
  // alive had to go, and the new scene's behaviour had to start.
  EXPECT_NE(std::find(ev.begin(), ev.end(), "S:destroyed"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "P:created"), ev.end());
}

}  // namespace

namespace {
struct Counted : eng::Behaviour {
  // Shared by all instances and kept between tests, so a test must set it to zero before counting.
  static inline int created = 0;
  void OnCreated() override { ++created; }
};

TEST(SceneKeepAlive, ObjectKeptAliveWhileItsSceneBuildsStartsWithTheScene) {
  eng::World world;
  Counted::created = 0;
  world.RegisterScene(0, "A", [](eng::SceneBuilder& b) {
    b.Stage([](eng::World& w) {
      auto& o = w.Create("kept");
      o.Add<Counted>();
      // Called while the scene is still being built, before the behaviour has started. The object
      // must still start with its scene, and only once.
      w.KeepAlive(&o);
    });
  });
  world.RegisterScene(1, "B", [](eng::SceneBuilder& b) { b.Stage([](eng::World& w) { w.Create("b"); }); });
  world.LoadScene(0);
  EXPECT_EQ(Counted::created, 1);
  world.Step(1.f / 64.f);
  // The kept object has to survive this switch without OnCreated running a second time, so the
  // count stays 1.
  world.LoadScene(1);
  world.Step(1.f / 64.f);
  EXPECT_EQ(Counted::created, 1);
  ASSERT_NE(world.Find("kept"), nullptr);
  EXPECT_TRUE(world.Find("kept")->Get<Counted>()->HasRun());
}
}  // namespace

namespace {

TEST_F(Lifecycle, TeardownDisablesThenDestroysEveryBehaviour) {
  world->Create("a").Add<Recorder>("A");
  auto& b = world->Create("b");
  b.Add<Recorder>("B");
  // An object with no behaviours that is inactive too: teardown passes over it without adding an
  // event.
  world->Create("never").SetActive(false);
  Step();
  Take();
  // All behaviours are disabled before the first is destroyed, so OnDisabled can still count on
  // the others existing. The fixture's TearDown resets again, which does nothing on an empty
  // pointer.
  world.reset();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:disabled", "B:disabled", "A:destroyed", "B:destroyed"}));
}

// Systems run at their phase whatever the order they were added in, and around the behaviours'
// calls: first runs, then pointer-over and UI routing, then per-frame calls, then late systems.
TEST_F(Lifecycle, SystemsRunAtTheirPhaseNotInTheOrderAdded) {
  // Added first but expected near the end, and UI routing is added before pointer-over but runs
  // after it, so following the order of adding would fail the check.
  world->AddLateSystem([this](float) { events.push_back("late"); });
  world->AddSystem(eng::FramePhase::UiRouting, [this] { events.push_back("ui"); });
  world->AddSystem(eng::FramePhase::PointerOver, [this] { events.push_back("pointer"); });
  // Logs a different word if the frame still counts as running, so a plain "end" also proves that
  // InFrame() is false by then.
  world->AddEndOfFrame([this] { events.push_back(world->InFrame() ? "end in frame" : "end"); });
  world->AddFramePump([this] { events.push_back("pump"); });
  world->Create("a").Add<Recorder>("A");
  Take();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"pump", "A:first", "pointer", "ui", "A:frame", "late", "end"}));
}

// A callback that throws is logged with its object and goes no further: the other behaviours get
// the same call and the frame goes on.
TEST_F(Lifecycle, ThrowingCallbacksAreLoggedAndContained) {
  struct Thrower : eng::Behaviour {
    std::string when;
    explicit Thrower(std::string w) : when(std::move(w)) {}
    void Throw(const char* what) {
      // Throws in just the callback whose name matches, so each pass of the loop tests one
      // callback alone.
      if (when == what) throw std::runtime_error(std::string("bad ") + what);
    }
    void OnCreated() override { Throw("OnCreated"); }
    void OnEnabled() override { Throw("OnEnabled"); }
    void OnFirstRun() override { Throw("OnFirstRun"); }
    void OnFrame() override { Throw("OnFrame"); }
    void OnDisabled() override { Throw("OnDisabled"); }
    void OnDestroyed() override { Throw("OnDestroyed"); }
    void OnAppPause(bool) override { Throw("OnAppPause"); }
    void OnAppQuit() override { Throw("OnAppQuit"); }
  };
  for (const char* when : {"OnCreated", "OnEnabled", "OnFirstRun", "OnFrame", "OnDisabled", "OnDestroyed",
                           "OnAppPause", "OnAppQuit"}) {
    SCOPED_TRACE(when);
    // A fresh world for each callback name. Tearing down the old one still logs events for G,
    // which the Take() below discards.
    world = MakeWorld();
    auto& bad = world->Create("bad");
    bad.Add<Thrower>(when);
    world->Create("good").Add<Recorder>("G");
    bool called = false;
    // Timed work on the object whose other behaviour throws: it must still run.
    bad.Add<Thrower>("").CallLater("after", 0.f, [&] { called = true; });
    Take();
    world->PostPause(true);
    world->PostQuit();
    Step(2);
    // Needed to reach OnDisabled and OnDestroyed on the bad object, which happen at the end of the
    // next step.
    world->Destroy(&bad);
    Step();
    // The first "bad" is the object's name and the second comes from the exception's text, as in
    // "OnFrame of bad failed: bad OnFrame".
    EXPECT_TRUE(world->GetLog().Contains(std::string(when) + " of bad failed: bad " + when));
    EXPECT_TRUE(called) << "a call due the first frame still ran";
    // Three frame calls for three steps: a posted quit does not stop the world from stepping, and
    // no throw costs the good behaviour a call.
    const std::vector<std::string> good = {"G:pause", "G:quit", "G:first", "G:frame", "G:frame", "G:frame"};
    EXPECT_EQ(Take(), good);
  }
}

}  // namespace

namespace {

struct Single : eng::Behaviour {
  static Single* instance;
  // Picks the kind of claim: a sole claim can be refused, the other replaces the holder.
  bool sole = false;
  // The answer to a sole claim, kept so the test can read it later. It stays true for the other
  // kind.
  bool survived = true;
  explicit Single(bool s) : sole(s) {}
  void OnCreated() override {
    if (sole)
      survived = ClaimSoleInstance(instance);
    else
      ClaimInstance(instance);
  }
};
Single* Single::instance = nullptr;

// A claimed slot is cleared when its behaviour is destroyed, but not when one that claimed it
// earlier goes; a sole instance refuses a second one, which destroys its own object.
TEST_F(Lifecycle, ClaimedInstancesClearThemselves) {
  auto& first = world->Create("first");
  first.Add<Single>(false);
  auto& second = world->Create("second");
  auto& two = second.Add<Single>(false);
  EXPECT_EQ(Single::instance, &two);
  world->Destroy(&first);
  Step();
  // The first one no longer held the slot when it went, so its destruction must not clear the
  // second one's claim.
  EXPECT_EQ(Single::instance, &two);
  world->Destroy(&second);
  Step();
  EXPECT_EQ(Single::instance, nullptr);

  auto& keeper = world->Create("keeper").Add<Single>(true);
  auto& extra = world->Create("extra").Add<Single>(true);
  EXPECT_TRUE(keeper.survived);
  // The refused behaviour can still be read here, because its object is only destroyed at the end
  // of a frame.
  EXPECT_FALSE(extra.survived);
  EXPECT_EQ(Single::instance, &keeper);
  world->RegisterScene(0, "Next", [](eng::SceneBuilder&) {});
  // The test makes no KeepAlive call, yet the keeper must outlast the change of scene: the sole
  // claim is enough for that.
  world->LoadScene(0);
  Step();
  EXPECT_EQ(world->Find("extra"), nullptr);
  ASSERT_NE(world->Find("keeper"), nullptr);
  EXPECT_EQ(Single::instance, &keeper);
  world.reset();
  // Tearing down the world clears the static slot too, so the next world does not start with a
  // dangling pointer.
  EXPECT_EQ(Single::instance, nullptr);
}

}  // namespace
