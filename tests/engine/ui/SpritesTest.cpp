// Sprite shapes by key: built once on first use, replaced by a later registration.
#include <gtest/gtest.h>

#include "support/WorldFixture.h"
#include "ui/Sprites.h"

namespace {

using SpritesTest = test::WorldFixture;

TEST_F(SpritesTest, ShapesAreBuiltOnFirstUseAndReplacedByALaterOne) {
  auto& sprites = eng::Sprites::Of(*world);
  // Calling Of again on the same world returns the same object.
  EXPECT_EQ(&sprites, &eng::Sprites::Of(*world));
  EXPECT_EQ(sprites.Find("coin"), nullptr);
  int builds = 0;
  sprites.Register("coin", [&builds] {
    ++builds;
    return eng::SpriteShape{{eng::SpritePart{}}};
  });
  EXPECT_TRUE(sprites.Has("coin"));
  // Has answers from the registration alone, without running the builder.
  EXPECT_EQ(builds, 0);
  const eng::SpriteShape* first = sprites.Find("coin");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parts.size(), 1u);
  EXPECT_EQ(sprites.Find("coin"), first);
  EXPECT_EQ(builds, 1);
  // The key already has a built shape, so registering again must displace that too; no parts tells
  // the new shape from the old one-part one.
  sprites.Register("coin", [] { return eng::SpriteShape{}; });
  ASSERT_NE(sprites.Find("coin"), nullptr);
  EXPECT_TRUE(sprites.Find("coin")->parts.empty());
}

}  // namespace
