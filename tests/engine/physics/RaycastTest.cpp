/*
 * Checks ray casts against box and sphere colliders: which object is hit, at what distance, and
 * under which masks, filters and reach limits. A test builds objects in a world, casts through the
 * physics service of that world, and compares the hit with figures worked out by hand.
 * Table-driven tests replace the world for each row, while one test deliberately changes a single
 * box between identical casts. Several cases sit right at an edge, where rounding or a shortcut in
 * the cast would show first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics/Collider.h"
#include "physics/Physics.h"
#include "scene/Layers.h"
#include "scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

using test::WorldFixture;

// Adds builders and a shortened cast to the world fixture, so that a test can state its scene and
// its ray in a line or two.
class RaycastTest : public WorldFixture {
 public:  // the case table's set-ups build through these
  // Looked up on each call rather than stored, because the table tests replace the world and a
  // kept reference would dangle.
  eng::Physics& P() { return eng::Physics::Of(*world); }

  // With the default size the faces lie 1 unit from the centre, so a forward ray meets a box at
  // the origin at z = -1, 9 units from its start.
  eng::SceneObject& Box(const char* name, glm::vec3 pos, glm::vec3 size = glm::vec3(2.f), int layer = 0) {
    auto& o = world->Create(name);
    o.SetLocalPosition(pos);
    o.layer = layer;
    o.Add<eng::BoxCollider>(size);
    return o;
  }
  // A ray from z = -10 towards +z.
  static eng::Ray Forward(float x = 0.f, float y = 0.f) { return {{x, y, -10.f}, {0.f, 0.f, 1.f}}; }
  // Reduces a cast to the object hit, or null for a miss; tests that need the distance or point
  // call Raycast themselves.
  eng::SceneObject* Hit(const eng::Ray& ray, float maxDistance = eng::kInfiniteDistance,
                        uint32_t mask = eng::kAllLayers) {
    eng::RaycastHit hit;
    return P().Raycast(ray, maxDistance, mask, hit) ? hit.object : nullptr;
  }
};

TEST_F(RaycastTest, BoxHitReportsPointDistanceObjectAndCollider) {
  auto& box = Box("box", {0.f, 0.5f, 0.f});
  eng::RaycastHit hit;
  // A direction that is not unit length still measures world distance.
  ASSERT_TRUE(P().Raycast({{0.3f, 0.f, -10.f}, {0.f, 0.f, 5.f}}, 100.f, eng::kAllLayers, hit));
  // The front face is at z = -1, so the distance from z = -10 is 9. Measured in lengths of the
  // given direction, which is 5 long, it would have been 1.8.
  EXPECT_FLOAT_EQ(hit.distance, 9.f);
  EXPECT_FLOAT_EQ(hit.point.x, 0.3f);
  EXPECT_FLOAT_EQ(hit.point.z, -1.f);
  EXPECT_EQ(hit.object, &box);
  EXPECT_EQ(hit.collider, box.Get<eng::BoxCollider>());

  EXPECT_FALSE(P().Raycast(Forward(), 8.9f, eng::kAllLayers, hit));  // too short
  EXPECT_EQ(hit.object, nullptr);                                    // a miss clears the last hit
  // The box is centred at y = 0.5 and 2 high, so its top is at 1.5.
  EXPECT_EQ(Hit(Forward(0.f, 1.6f)), nullptr);                       // passes above
  EXPECT_EQ(Hit({{0.f, 0.f, -10.f}, {0.f, 0.f, -1.f}}), nullptr);    // points away
  EXPECT_EQ(Hit({{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}}), nullptr);       // starts inside
}

struct Case {
  const char* name;
  // Gets the test for its box builder and the world for what that builder does not make, such as
  // parents and spheres.
  std::function<void(RaycastTest&, eng::World&)> setup;
  eng::Ray ray;
  uint32_t mask;
  const char* expected;  // nullptr: no hit
};

TEST_F(RaycastTest, WhichColliderTheRayHits) {
  // A mask has one bit per layer number, so this one admits layer 8 and shuts out layer 9.
  const uint32_t platform = 1u << 8;
  const std::vector<Case> cases = {
      {"nearest of two",
       [](RaycastTest& t, eng::World&) {
         t.Box("far", {0.f, 0.f, 5.f});
         t.Box("near", {0.f, 0.f, 1.f});
       },
       Forward(), eng::kAllLayers, "near"},
      {"mask excludes the nearer one",
       [](RaycastTest& t, eng::World&) {
         // The farther box is the only one on the admitted layer, so the nearer one must not block
         // the ray.
         t.Box("far", {0.f, 0.f, 5.f}, glm::vec3(2.f), 8);
         t.Box("near", {0.f, 0.f, 1.f}, glm::vec3(2.f), 9);
       },
       Forward(), platform, "far"},
      {"mask excludes all", [](RaycastTest& t, eng::World&) { t.Box("box", {}, glm::vec3(2.f), 9); },
       Forward(), platform, nullptr},
      {"rotated box reaches with its corner",
       [](RaycastTest& t, eng::World&) {
         // Turned by 45 degrees, the half diagonal of the square points along x: the square root
         // of 2, or 1.414. A ray at x = 1.3 therefore hits, while the unturned box in the next
         // case ends at 1.
         t.Box("turned", {}).SetEulerAngles({0.f, 45.f, 0.f});  // corner at x = 1.414
       },
       Forward(1.3f), eng::kAllLayers, "turned"},
      {"unrotated box misses there", [](RaycastTest& t, eng::World&) { t.Box("straight", {}); },
       Forward(1.3f), eng::kAllLayers, nullptr},
      {"rotated box about z, thin",
       [](RaycastTest& t, eng::World&) {
         // The 4-unit length now reaches from y = -2 to 2, so a ray at 1.8 hits. Unturned, the bar
         // would reach only 0.1.
         t.Box("bar", {}, {4.f, 0.2f, 0.2f}).SetEulerAngles({0.f, 0.f, 90.f});  // now along y
       },
       Forward(0.f, 1.8f), eng::kAllLayers, "bar"},
      {"inactive object ignored",
       [](RaycastTest& t, eng::World&) {
         t.Box("far", {0.f, 0.f, 5.f});
         t.Box("near", {0.f, 0.f, 1.f}).SetActive(false);
       },
       Forward(), eng::kAllLayers, "far"},
      {"inactive parent ignored",
       [](RaycastTest& t, eng::World& w) {
         auto& parent = w.Create("parent");
         t.Box("child", {}).SetParent(&parent);
         parent.SetActive(false);
       },
       Forward(), eng::kAllLayers, nullptr},
      {"disabled collider ignored",
       [](RaycastTest& t, eng::World&) { t.Box("box", {}).Get<eng::BoxCollider>()->SetEnabled(false); },
       Forward(), eng::kAllLayers, nullptr},
      {"destroyed object ignored before the destroy takes effect",
       [](RaycastTest& t, eng::World& w) { w.Destroy(&t.Box("box", {})); }, Forward(), eng::kAllLayers,
       nullptr},
      {"scaled parent scales the box",
       [](RaycastTest& t, eng::World& w) {
         auto& parent = w.Create("parent");
         parent.SetLocalScale(glm::vec3(3.f));
         auto& child = t.Box("child", {});
         // The parent's scale of 3 moves the side faces from 1 to 3, which puts the ray at x = 2.5
         // inside.
         child.SetParent(&parent, false);  // a 6-unit box
       },
       Forward(2.5f), eng::kAllLayers, "child"},
      {"sphere scaled by its largest axis",
       [](RaycastTest&, eng::World& w) {
         auto& s = w.Create("ball");
         s.SetLocalScale({1.f, 4.f, 1.f});
         // The largest scale, 4, times 0.5 gives 2, so the ray at y = 1.9 still touches.
         s.Add<eng::SphereCollider>(0.5f);  // radius 2
       },
       Forward(0.f, 1.9f), eng::kAllLayers, "ball"},
      {"sphere centre offset",
       [](RaycastTest&, eng::World& w) {
         w.Create("ball").Add<eng::SphereCollider>(0.5f, glm::vec3(3.f, 0.f, 0.f));
       },
       Forward(3.f, 0.4f), eng::kAllLayers, "ball"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each row keeps colliders of earlier rows out of the ray's way. It must be
    // in place before the set-up runs, since the builders use it.
    world = MakeWorld();
    c.setup(*this, *world);
    eng::SceneObject* hit = Hit(c.ray, eng::kInfiniteDistance, c.mask);
    if (c.expected) {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name, c.expected);
    } else {
      // The name is read only when the check fails, and then hit is not null.
      EXPECT_EQ(hit, nullptr) << hit->name;
    }
  }
}

// Rays parallel to a slab of a box (here its x faces, the box 2 wide): a ray on the face or just
// inside hits, one just outside misses even where the box's kept world bounds (a little larger)
// still hold it. A turned box is tested in its own axes.
TEST_F(RaycastTest, RaysParallelToASlabHitOnlyWithinIt) {
  struct Edge {
    const char* name;
    float x;
    float turn;  // the box's yaw in degrees
    bool hits;
  };
  const Edge edges[] = {
      {"on the face", 1.f, 0.f, true},
      {"just inside", 0.999f, 0.f, true},
      {"just outside", 1.003f, 0.f, false},
      {"just outside, other face", -1.003f, 0.f, false},
      {"turned half round, on the face", 1.f, 180.f, true},
      {"turned half round, outside", 1.004f, 180.f, false},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.name);
    world = MakeWorld();
    // Half a turn maps the box onto itself, but its sine and cosine are rounded; a ray on the face
    // must hit all the same.
    Box("box", {}).SetEulerAngles({0.f, e.turn, 0.f});
    EXPECT_EQ(Hit(Forward(e.x)) != nullptr, e.hits);
    // Reversing the ray must not change the answer, so both signs of the direction are tried.
    EXPECT_EQ(Hit({{e.x, 0.f, 10.f}, {0.f, 0.f, -1.f}}) != nullptr, e.hits);  // from the other side
  }
}

TEST_F(RaycastTest, RaycastAllNearestFirstAndObjectsLeaveWhenDestroyed) {
  Box("c", {0.f, 0.f, 6.f});
  auto& a = Box("a", {0.f, 0.f, 0.f}, glm::vec3(1.f));
  Box("b", {0.f, 0.f, 3.f});
  auto hits = P().RaycastAll(Forward());
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->name, "a");
  // This box is 1 wide, so its front face is at z = -0.5, 9.5 from the start. The faces of the
  // other two lie at 12 and 15.
  EXPECT_FLOAT_EQ(hits[0].distance, 9.5f);
  EXPECT_EQ(hits[1].object->name, "b");
  EXPECT_EQ(hits[2].object->name, "c");
  // A filtered cast gives the first hit of that list the filter takes, with the same figures.
  eng::RaycastHit hit;
  // The filter refuses the nearest box, and the cast must go on to the next one instead of
  // reporting a miss.
  ASSERT_TRUE(P().Raycast(Forward(), eng::kInfiniteDistance, eng::kAllLayers, hit,
                          [](const eng::Collider& c) { return c.Object().name != "a"; }));
  EXPECT_EQ(hit.object, hits[1].object);
  EXPECT_EQ(hit.distance, hits[1].distance);
  EXPECT_EQ(hit.point, hits[1].point);
  // The filter accepts only the box at distance 15, which a reach of 12 does not get to.
  EXPECT_FALSE(P().Raycast(Forward(), 12.f, eng::kAllLayers, hit,
                           [](const eng::Collider& c) { return c.Object().name == "c"; }));  // beyond reach

  world->Destroy(&a);
  // The destroyed object's collider leaves the count once this step has run.
  Step();
  EXPECT_EQ(P().ColliderCount(), 2u);
  // The reach is inclusive: the box at exactly 12 counts, the one at 15 does not.
  EXPECT_EQ(P().RaycastAll(Forward(), 12.f).size(), 1u);
}

TEST_F(RaycastTest, EqualDistancesGoToTheColliderMadeFirst) {
  auto& first = Box("first", {});
  // Both boxes fill the same space, so distance cannot separate them and creation order must
  // settle the tie.
  Box("second", {});
  EXPECT_EQ(Hit(Forward()), &first);
}

TEST_F(RaycastTest, BadRaysHitNothingAndLogOnce) {
  Box("box", {});
  EXPECT_EQ(Hit({{0.f, 0.f, -10.f}, {0.f, 0.f, 0.f}}), nullptr);
  EXPECT_EQ(Hit({{std::nanf(""), 0.f, -10.f}, {0.f, 0.f, 1.f}}), nullptr);
  EXPECT_EQ(Hit(Forward(), -1.f), nullptr);
  EXPECT_EQ(Hit(Forward(), std::nanf("")), nullptr);
  // Both the zero direction and the NaN origin fit this message, yet it appears once, so repeated
  // bad rays do not flood the log.
  EXPECT_EQ(world->GetLog().Count("Raycast ignored: the ray has a zero or non-finite direction or origin"),
            1);
}

// Rays that only just touch a stretched, turned, off-centre box, from every side, still hit it:
// no quick rejection of far boxes may take a true hit away.
TEST_F(RaycastTest, GrazingRaysAtTheCornersOfAStretchedTurnedBoxStillHit) {
  // The parent stretches each axis by a different factor and then turns the result, so the box
  // lines up with no world axis.
  auto& parent = world->Create("parent");
  parent.SetLocalScale({3.f, 2.5f, 0.4f});
  parent.SetLocalRotation(eng::QuatFromEuler({10.f, 35.f, -20.f}));
  auto& box = Box("box", {4.f, -2.f, 1.f}, {2.f, 0.5f, 7.f});
  box.SetParent(&parent, false);
  auto& collider = *box.Get<eng::BoxCollider>();
  collider.centre = {0.3f, -0.2f, 0.5f};
  // Taken after the parent is set, as the corners below must be placed with the final transform.
  const glm::mat4 m = box.WorldMatrix();
  const glm::vec3 dirs[] = {
      {0.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, glm::normalize(glm::vec3(1.f, 2.f, -3.f))};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the corner number choose the side on each axis: 5 is binary 101 and gives
    // (1, -1, 1).
    const glm::vec3 sign((corner & 1) ? 1.f : -1.f, (corner & 2) ? 1.f : -1.f, (corner & 4) ? 1.f : -1.f);
    // The factor is slightly under one half, so the target lies just inside the corner and
    // rounding cannot push it out. On the 7-unit axis that is 3.4965 instead of 3.5.
    const glm::vec3 target = glm::vec3(m * glm::vec4(collider.centre + sign * collider.size * 0.4995f, 1.f));
    for (const glm::vec3& d : dirs) {
      eng::RaycastHit hit;
      // The ray starts 40 units before the target, so the surface must be met at 40 or sooner; the
      // check below allows a little for rounding.
      const eng::Ray ray{target - d * 40.f, d};
      ASSERT_TRUE(P().Raycast(ray, eng::kInfiniteDistance, eng::kAllLayers, hit)) << corner;
      EXPECT_LE(hit.distance, 40.001f);
      // A second cast limited to the distance just reported must still succeed, so the reach test
      // may not be stricter than the distance it is compared with.
      EXPECT_TRUE(P().Raycast(ray, hit.distance, eng::kAllLayers, hit)) << "just within reach";
    }
  }
}

// A box keeps its answer to the last ray cast at it: the same ray again must see every change since.
TEST_F(RaycastTest, TheSameRayAgainSeesTheBoxAsItIsNow) {
  auto& box = Box("box", {});
  auto& collider = *box.Get<eng::BoxCollider>();
  // The changes add up on one box, so the order of the rows matters: each starts from what the
  // earlier ones left.
  struct Change {
    const char* what;
    std::function<void()> change;
    float reach;
    bool hits;
  } cases[] = {
      {"as made", [] {}, 100.f, true},
      {"reach short of it", [] {}, 8.5f, false},
      {"moved aside",
       [&] {
         box.SetLocalPosition({5.f, 0.f, 0.f});
       },
       100.f, false},
      {"moved back", [&] { box.SetLocalPosition({}); }, 100.f, true},
      {"centre aside",
       [&] {
         collider.centre = {0.f, 5.f, 0.f};
       },
       100.f, false},
      {"centre back", [&] { collider.centre = {}; }, 100.f, true},
      {"made narrow",
       [&] {
         // The box now spans only 0.05 to each side of x = 0, and the ray down the middle still
         // hits.
         collider.size = {0.1f, 0.1f, 2.f};
       },
       100.f, true},
      {"made narrow off the ray",
       [&] {
         // The narrow size is still in force, so the box spans x = 0.15 to 0.25 and misses the ray
         // at 0. At the earlier width of 2 it would still have been hit.
         collider.centre = {0.2f, 0.f, 0.f};
       },
       100.f, false},
  };
  for (const Change& c : cases) {
    c.change();
    EXPECT_EQ(Hit(Forward(), c.reach) == &box, c.hits) << c.what;
  }
}

TEST_F(RaycastTest, FlattenedBoxHitsNothing) {
  // A zero scale squeezes the box into the plane y = 0, in which the ray itself runs. It has no
  // volume and its transform cannot be inverted, so the expected answer is a plain miss.
  Box("flat", {}).SetLocalScale({1.f, 0.f, 1.f});
  EXPECT_EQ(Hit(Forward()), nullptr);
}

}  // namespace
