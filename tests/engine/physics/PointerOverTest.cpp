#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/Collider.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

std::vector<std::string>* gEvents = nullptr;

// Keeps a hover flag as a fighter does, and notes what it saw when the pointer went down.
struct Hover : eng::Behaviour {
  bool mouseOver = false;
  void OnPointerEnter() override {
    mouseOver = true;
    gEvents->push_back(Object().name + ":enter");
  }
  void OnPointerExit() override {
    mouseOver = false;
    gEvents->push_back(Object().name + ":exit");
  }
  void OnFrame() override {
    if (GetWorld().GetInput().PointerDown())
      gEvents->push_back(Object().name + (mouseOver ? ":press-over" : ":press-off"));
  }
  void OnDestroyed() override { gEvents->push_back(Object().name + ":destroyed"); }
};

class PointerOver : public WorldFixture {
 protected:
  std::vector<std::string> events;
  eng::SceneObject* camObj = nullptr;

  void SetUp() override {
    gEvents = &events;
    world->GetScreen() = {540, 960};
    eng::InstallPhysics(*world);
    eng::InstallPhysics(*world);  // once is enough; twice changes nothing
    camObj = &world->Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->SetLocalPosition({0.f, 0.f, -10.f});
    camObj->Add<eng::Camera>();
  }
  void TearDown() override {
    world.reset();
    gEvents = nullptr;
  }
  eng::SceneObject& Target(const char* name, glm::vec3 pos) {
    auto& o = world->Create(name);
    o.SetLocalPosition(pos);
    o.Add<eng::BoxCollider>(glm::vec3(1.f));
    o.Add<Hover>();
    return o;
  }
  glm::vec2 PixelOf(const eng::SceneObject& o) {
    return eng::Camera::Main(*world)->WorldToScreenPoint(o.Position()).px;
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST_F(PointerOver, EnterAndExitAsThePointerMovesOnAndOff) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  auto& b = Target("b", {3.f, 0.f, 0.f});
  auto& in = world->GetInput();
  Step();
  EXPECT_TRUE(Take().empty());  // the pointer starts at the top-left corner

  in.FeedMove(PixelOf(a));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter"}));
  EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), &a);
  Step(3);
  EXPECT_TRUE(Take().empty());  // no repeats while it stays

  in.FeedMove(PixelOf(b));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit", "b:enter"}));

  in.FeedMove({5.f, 5.f});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:exit"}));
  EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), nullptr);
}

TEST_F(PointerOver, APressSeesTheHoverOfItsOwnFrame) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  Step();
  world->GetInput().FeedPress(PixelOf(a));  // a touch lands straight on the fighter
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter", "a:press-over"}));
}

// A press holds the hover on what it found until the release, whatever the pointer or the colliders
// do meanwhile; the release casts afresh, and the next press sees the hover of its own frame.
TEST_F(PointerOver, APressHoldsTheHoverUntilTheRelease) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  auto& b = Target("b", {3.f, 0.f, 0.f});
  auto& in = world->GetInput();
  Step();
  in.FeedPress(PixelOf(a));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter", "a:press-over", "b:press-off"}));

  in.FeedMove(PixelOf(b));
  Step();
  a.SetLocalPosition(
      {-4.f, a.LocalPosition().y, a.LocalPosition().z});  // carried away under a finger that is elsewhere
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), &a);

  in.FeedRelease();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit", "b:enter"}));
  EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), &b);

  in.FeedPress({5.f, 5.f});  // a press off every collider finds nothing
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:exit", "a:press-off", "b:press-off"}));
}

// While held, a hovered object that can no longer be hit loses the hover for good; what comes back
// under the pointer is found at the release.
TEST_F(PointerOver, AHeldHoverEndsWhenItsTargetGoes) {
  struct Case {
    const char* what;
    void (*lose)(eng::SceneObject&);
    void (*restore)(eng::SceneObject&);
  };
  const Case cases[] = {
      {"deactivated", [](eng::SceneObject& o) { o.SetActive(false); },
       [](eng::SceneObject& o) { o.SetActive(true); }},
      {"collider disabled", [](eng::SceneObject& o) { o.Get<eng::BoxCollider>()->SetEnabled(false); },
       [](eng::SceneObject& o) { o.Get<eng::BoxCollider>()->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& a = Target("a", {0.f, 0.f, 0.f});
    auto& in = world->GetInput();
    in.FeedPress(PixelOf(a));
    Step();
    Take();
    c.lose(a);
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit"}));
    EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), nullptr);
    c.restore(a);
    Step(2);
    EXPECT_TRUE(Take().empty());
    in.FeedRelease();
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter"}));
    world->Destroy(&a);
    Step();
    Take();
  }
}

// Reads the hover only on the frame the pointer goes down, and hears no enter or exit.
struct PressReader : eng::Behaviour {
  void OnFrame() override {
    if (!GetWorld().GetInput().PointerDown()) return;
    const eng::SceneObject* over = eng::Physics::Of(GetWorld()).PointerOver();
    gEvents->push_back(std::string("press:") + (over ? over->name : "none"));
  }
};
struct DerivedHover : Hover {};  // hears the pointer through its base

TEST_F(PointerOver, WithoutListenersOnlyAPressCasts) {
  auto& a = world->Create("a");
  a.Add<eng::BoxCollider>(glm::vec3(1.f));
  world->Create("reader").Add<PressReader>();
  EXPECT_EQ(world->PointerListeners(), 0u);
  auto& in = world->GetInput();
  in.FeedMove(PixelOf(a));
  Step();
  EXPECT_EQ(eng::Physics::Of(*world).PointerOver(), nullptr);  // nobody listens: no cast
  in.FeedPress(PixelOf(a));
  Step();
  in.FeedRelease();
  Step();
  in.FeedPress({5.f, 5.f});
  Step();
  in.FeedRelease();
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"press:a", "press:none"}));

  // A listener added brings the cast back on every frame; disabled or destroyed, it stops counting.
  auto& b = world->Create("b");
  b.SetLocalPosition({3.f, 0.f, 0.f});
  b.Add<eng::BoxCollider>(glm::vec3(1.f));
  auto& hover = b.Add<DerivedHover>();
  EXPECT_EQ(world->PointerListeners(), 1u);
  in.FeedMove(PixelOf(b));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:enter"}));
  hover.SetEnabled(false);
  EXPECT_EQ(world->PointerListeners(), 0u);
  b.Add<Hover>();
  world->Destroy(&b);
  Step();
  EXPECT_EQ(world->PointerListeners(), 0u);
}

TEST_F(PointerOver, ExitWhenTheHoveredObjectIsDeactivatedOrLosesItsCollider) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  world->GetInput().FeedMove(PixelOf(a));
  Step();
  Take();
  a.SetActive(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit"}));
  EXPECT_FALSE(a.Get<Hover>()->mouseOver);  // a reactivated fighter does not think it is hovered
  a.SetActive(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter"}));
  a.Get<eng::BoxCollider>()->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit"}));
}

struct Killer : eng::Behaviour {
  eng::SceneObject* victim = nullptr;
  void OnFrame() override {
    if (victim) GetWorld().Destroy(std::exchange(victim, nullptr));
  }
};

TEST_F(PointerOver, ExitOnceBeforeTheHoveredObjectIsDestroyed) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  auto& killer = world->Create("killer").Add<Killer>();
  world->GetInput().FeedMove(PixelOf(a));
  Step();
  Take();
  killer.victim = &a;
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit", "a:destroyed"}));
  Step(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PointerOver, NoMainCameraMeansNothingIsHovered) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  world->GetInput().FeedMove(PixelOf(a));
  Step();
  Take();
  camObj->tag = "Untagged";
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit"}));
}

TEST_F(PointerOver, SurvivesSceneLoads) {
  world->RegisterScene(0, "Next", [](eng::SceneBuilder& b) {
    b.Stage([](eng::World& w) {
      auto& cam = w.Create("Main Camera");
      cam.tag = "MainCamera";
      cam.SetLocalPosition({0.f, 0.f, -10.f});
      cam.Add<eng::Camera>();
      auto& o = w.Create("z");
      o.Add<eng::BoxCollider>(glm::vec3(1.f));
      o.Add<Hover>();
    });
  });
  world->LoadScene(0);
  world->GetInput().FeedMove({270.f, 480.f});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"z:enter"}));
}

}  // namespace

namespace {

// The cast runs only when something it depends on changed: each of these changes, with the pointer
// standing still, must still move the hover.
TEST_F(PointerOver, AStillPointerFollowsCollidersThatMove) {
  auto& a = Target("a", {0.f, 0.f, 0.f});
  auto& parent = world->Create("parent");
  auto& b = Target("b", {0.f, 0.f, 0.f});
  b.SetParent(&parent, false);
  parent.SetLocalPosition({4.f, 0.f, 0.f});
  world->GetInput().FeedMove(PixelOf(a));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter"}));

  a.SetLocalPosition({-4.f, a.LocalPosition().y, a.LocalPosition().z});  // moves away under the pointer
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:exit"}));

  parent.SetLocalPosition({0.f, parent.LocalPosition().y,
                           parent.LocalPosition().z});  // a parent carries its child under the pointer
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:enter"}));

  b.Get<eng::BoxCollider>()->centre = {3.f, 0.f, 0.f};  // the shape moves off in its object
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:exit"}));

  b.Get<eng::BoxCollider>()->centre = glm::vec3(0.f);
  b.Get<eng::BoxCollider>()->size = glm::vec3(0.5f);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:enter"}));
  Step(3);
  EXPECT_TRUE(Take().empty());  // nothing changed: no repeats
}

}  // namespace
