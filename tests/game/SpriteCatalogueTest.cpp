// The game's drawn sprites: every image key the game sets has a shape.
#include <gtest/gtest.h>

#include "PlaygroundFixture.h"
#include "ui/Sprites.h"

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

}  // namespace
