// Lookups the frame relies on and keeps between calls: objects by tag, world matrices, behaviours by
// type. Each kept answer must follow every change that can make it stale.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

class SceneLookup : public WorldFixture {};

TEST_F(SceneLookup, TagListsFollowRetagsDestroysAndKeepCreationOrder) {
  auto& a = world->Create("a");
  auto& b = world->Create("b");
  auto& c = world->Create("c");
  c.tag = "Monster";
  a.tag = "Monster";  // tagged after c, listed before it: creation order
  b.tag = "Platform";
  EXPECT_EQ(world->FindAllWithTag("Monster"), (std::vector<eng::SceneObject*>{&a, &c}));

  b.tag = "Monster";
  a.tag = "";
  EXPECT_EQ(world->FindAllWithTag("Monster"), (std::vector<eng::SceneObject*>{&b, &c}));
  EXPECT_TRUE(world->FindAllWithTag("Platform").empty());

  world->Destroy(&b);  // found until the destroy takes effect at the frame's end, as before
  EXPECT_EQ(world->FindWithTag("Monster"), &b);
  Step();
  EXPECT_EQ(world->FindWithTag("Monster"), &c);
  auto& d = world->Create("d");
  d.tag = "Monster";
  EXPECT_EQ(world->FindAllWithTag("Monster"), (std::vector<eng::SceneObject*>{&c, &d}));
  EXPECT_EQ(c.tag, "Monster");
}

TEST_F(SceneLookup, WorldMatrixFollowsEveryChangeOfItsChain) {
  auto& root = world->Create("root");
  auto& mid = world->Create("mid", &root);
  auto& leaf = world->Create("leaf", &mid);
  leaf.SetLocalPosition({1.f, 0.f, 0.f});
  auto expected = [&] {
    glm::mat4 m(1.f);
    for (const eng::SceneObject* o : {&root, &mid, &leaf}) m = m * o->LocalMatrix();
    return m;
  };
  EXPECT_EQ(leaf.WorldMatrix(), expected());
  const uint64_t v0 = leaf.WorldVersion();
  EXPECT_EQ(leaf.WorldVersion(), v0);  // nothing changed

  root.SetLocalPosition({0.f, 2.f, 0.f});
  EXPECT_EQ(leaf.WorldMatrix(), expected());
  mid.SetLocalRotation(eng::QuatFromEuler({0.f, 90.f, 0.f}));
  EXPECT_EQ(leaf.WorldMatrix(), expected());
  mid.SetLocalScale({2.f, 2.f, 2.f});
  EXPECT_EQ(leaf.WorldMatrix(), expected());
  EXPECT_NE(leaf.WorldVersion(), v0);

  auto& other = world->Create("other");
  other.SetLocalPosition({0.f, 0.f, 5.f});
  leaf.SetParent(&other, false);
  EXPECT_EQ(leaf.WorldMatrix(), other.LocalMatrix() * leaf.LocalMatrix());
}

// A move marks the moved object and everything under it, and nothing else: siblings, parents and
// other trees keep their versions, and a write of the value already there moves nothing.
TEST_F(SceneLookup, AMoveChangesTheVersionsOfItsSubtreeOnly) {
  auto& root = world->Create("root");
  auto& a = world->Create("a", &root);
  auto& a1 = world->Create("a1", &a);
  auto& b = world->Create("b", &root);
  auto& other = world->Create("other");
  auto versions = [&] {
    return std::vector<uint64_t>{root.WorldVersion(), a.WorldVersion(), a1.WorldVersion(), b.WorldVersion(),
                                 other.WorldVersion()};
  };
  struct Case {
    const char* what;
    std::function<void()> move;
    std::vector<bool> changed;  // root, a, a1, b, other
  };
  const std::vector<Case> cases = {
      {"leaf",
       [&] {
         a1.SetLocalPosition({1.f, 0.f, 0.f});
       },
       {false, false, true, false, false}},
      {"middle",
       [&] {
         a.SetLocalRotation(eng::QuatFromEuler({0.f, 30.f, 0.f}));
       },
       {false, true, true, false, false}},
      {"root", [&] { root.SetLocalScale(glm::vec3(2.f)); }, {true, true, true, true, false}},
      {"same value", [&] { root.SetLocalScale(glm::vec3(2.f)); }, {false, false, false, false, false}},
      {"world position",
       [&] {
         b.SetPosition({0.f, 1.f, 0.f});
       },
       {false, false, false, true, false}},
      {"reparented", [&] { a.SetParent(&other, false); }, {false, true, true, false, false}},
      {"new parent moves",
       [&] {
         other.SetLocalPosition({0.f, 0.f, 2.f});
       },
       {false, true, true, false, true}},
  };
  for (const Case& c : cases) {
    const auto before = versions();
    c.move();
    const auto after = versions();
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(after[i] != before[i], c.changed[i]) << c.what << ", object " << i;
  }
  EXPECT_EQ(a1.WorldMatrix(), other.LocalMatrix() * a.LocalMatrix() * a1.LocalMatrix());
  EXPECT_EQ(b.WorldMatrix(), root.LocalMatrix() * b.LocalMatrix());
}

struct Base : eng::Behaviour {};
struct Derived : Base {};
struct Listener {
  virtual ~Listener() = default;
};
struct Both : eng::Behaviour, Listener {};

TEST_F(SceneLookup, BehavioursByTypeFindSubclassesAndSideInterfaces) {
  auto& o = world->Create("o");
  auto& d = o.Add<Derived>();
  auto& both = o.Add<Both>();
  auto& plain = world->Create("plain").Add<Base>();
  for (int i = 0; i < 2; ++i) {  // the second round answers from what the first learned
    EXPECT_EQ(o.Get<Base>(), &d);
    EXPECT_EQ(o.Get<Derived>(), &d);
    EXPECT_EQ(o.Get<Listener>(), static_cast<Listener*>(&both));
    EXPECT_EQ(o.GetAll<eng::Behaviour>().size(), 2u);
    EXPECT_EQ(plain.Object().Get<Derived>(), nullptr);
    EXPECT_EQ(plain.Object().Get<Base>(), &plain);
    EXPECT_EQ(world->FindBehaviours<Base>(), (std::vector<Base*>{&d, &plain}));
  }
  EXPECT_EQ(d.TypeId(), eng::TypeIdOf(typeid(Derived)));
  EXPECT_NE(d.TypeId(), plain.TypeId());
}

// Asks its own object for a Base while it is destroyed: the answer must skip what is gone.
struct AsksOnDestroy : eng::Behaviour {
  Base** seen = nullptr;
  void OnDestroyed() override { *seen = Object().Get<Base>(); }
};

TEST_F(SceneLookup, BehaviourByTypeFollowsAddsAndDestroys) {
  auto& o = world->Create("o");
  EXPECT_EQ(o.Get<Base>(), nullptr);  // asked (and kept) before there is one
  auto& first = o.Add<Base>();
  EXPECT_EQ(o.Get<Base>(), &first);
  EXPECT_EQ(o.Get<Derived>(), nullptr);
  auto& derived = o.Add<Derived>();
  EXPECT_EQ(o.Get<Derived>(), &derived);
  EXPECT_EQ(o.Get<Base>(), &first);  // still the first in order

  // Behaviours are marked destroyed one by one, in order: the third sees neither Base.
  Base* seen = &first;
  o.Add<AsksOnDestroy>().seen = &seen;
  EXPECT_EQ(o.Get<Base>(), &first);
  world->Destroy(&o);
  Step();
  EXPECT_EQ(seen, nullptr);
}

}  // namespace
