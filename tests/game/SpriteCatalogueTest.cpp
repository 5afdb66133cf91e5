// The game's drawn sprites: every image key the game sets has a shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlaygroundFixture.h"
#include "ui/Sprites.h"
#include "ui/UiGraphic.h"

namespace {

using Playground = test::PlaygroundFixture;

TEST_F(Playground, EveryPortraitAndTheCoinHaveAShape) {
  auto& sprites = eng::Sprites::Of(*world);
  ASSERT_FALSE(Collection().allies.empty());
  ASSERT_FALSE(Collection().enemies.empty());
  for (const AllyNew& a : Collection().allies) EXPECT_NE(sprites.Find(a.image), nullptr) << a.image;
  for (const EnemyNew& e : Collection().enemies) EXPECT_NE(sprites.Find(e.iamge), nullptr) << e.iamge;
  ASSERT_NE(sprites.Find("coin"), nullptr);
  // Allies and enemies stand on backings of their own side's colour.
  const auto backing = [&](const std::string& key) { return sprites.Find(key)->parts.front().colour; };
  const glm::vec4 ally = backing(Collection().allies.front().image);
  const glm::vec4 enemy = backing(Collection().enemies.front().iamge);
  EXPECT_GT(ally.b, ally.r);
  EXPECT_GT(enemy.r, enemy.b);
}

// A portrait's badge is a level the player can set against their own: an ally's merge level, an
// opponent's the fighter level it is made for (five opponents a level, so never its place in the table).
TEST_F(Playground, PortraitBadgesShowTheFightersLevel) {
  auto& sprites = eng::Sprites::Of(*world);
  const auto badge = [&](const std::string& key) {
    const eng::SpriteShape* shape = sprites.Find(key);
    return shape ? shape->parts.back().text : std::string("no shape");
  };
  EXPECT_EQ(badge(Collection().Ally(7).image), "7");
  struct Case {
    int battle, strongest;
  };
  for (const Case c : {Case{1, 1}, Case{1, 3}, Case{3, 3}, Case{10, 12}, Case{57, 60}}) {
    Collection().highestMonsterLevel = c.strongest;
    EXPECT_EQ(badge(Collection().EnemyOfBattle(c.battle).iamge), std::to_string(c.strongest))
        << "battle " << c.battle << ", strongest fighter " << c.strongest;
  }
}

// The speed bag's beat ring is a rim that the bag shows through, drawn over the bag, not a disc.
TEST_F(Playground, TheSpeedBagRingIsHollow) {
  eng::SceneObject* ring = world->FindAnyState("SpeedBagRing");
  ASSERT_NE(ring, nullptr);
  const auto* image = ring->Get<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  const eng::SpriteShape* shape = eng::Sprites::Of(*world).Find(image->sprite);
  ASSERT_NE(shape, nullptr) << "sprite '" << image->sprite << "'";
  ASSERT_EQ(shape->parts.size(), 1u);
  const eng::SpritePart& rim = shape->parts.front();
  EXPECT_EQ(rim.kind, eng::SpritePart::Kind::Circle);
  EXPECT_EQ(rim.colour.a, 0.f) << "nothing inside the rim";
  EXPECT_GT(rim.borderColour.a, 0.f);
  EXPECT_GT(rim.border, 0.f);
  EXPECT_LT(rim.border, 0.2f * rim.size.x) << "a rim, not a disc";
  // Drawn after the bag, so the bag does not hide the rim where the two meet.
  const eng::SceneObject* bag = world->FindAnyState("SpeedBag");
  ASSERT_NE(bag, nullptr);
  ASSERT_EQ(bag->Parent(), ring->Parent());
  const auto siblings = ring->Parent()->Children();
  EXPECT_GT(
      std::find(siblings.begin(), siblings.end(), ring) - std::find(siblings.begin(), siblings.end(), bag),
      0);
}

}  // namespace
