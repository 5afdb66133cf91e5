// The theme switch of the settings panel: ThemeClick, the night look, and the choice kept across a
// restart.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "ChangeThemeNew.h"
#include "ThemeButtonNew.h"
#include "UpgradesFixture.h"
#include "render/MeshRenderer.h"

namespace {

// The helpers read the colours off the live objects and look them up at each call, because a test
// replaces the world and anything held from the old one would dangle.
class Theme : public test::UpgradesFixture {
 protected:
  glm::vec4 Sky() { return MainCamera().clearColour; }
  glm::vec4 PlatformColour() { return Platform(0)->Object().Get<eng::MeshRenderer>()->colour; }
  glm::vec4 RingColour() { return world->FindAnyState("Ring")->Get<eng::MeshRenderer>()->colour; }
  ChangeThemeNew& Changer() { return *world->FindBehaviours<ChangeThemeNew>().at(0); }
};

TEST_F(Theme, SwitchAnnouncesThemeClickChangesTheLookAndSurvivesARestart) {
  using Look = ChangeThemeNew;
  const auto& day = Look::LookOf(Look::Day);
  const auto& night = Look::LookOf(Look::Night);
  EXPECT_EQ(Sky(), day.sky);
  EXPECT_EQ(PlatformColour(), day.platform);
  EXPECT_EQ(Changer().label->text, "THEME: DAY");

  test::EventLog events;
  On<ThemeButtonNew>("ThemeToggle").AddObserver(&events);
  // The toggle sits in the settings panel, which has to be opened first.
  Click("SettingsButton");
  Click("ThemeToggle");
  EXPECT_EQ(events.seen, std::vector<GameActionNew>{GameActionNew::ThemeClick});
  EXPECT_EQ(Sky(), night.sky);
  EXPECT_EQ(PlatformColour(), night.platform);
  for (int slot = 0; slot < 16; ++slot)
    EXPECT_EQ(Platform(slot)->Object().Get<eng::MeshRenderer>()->colour, night.platform) << slot;
  EXPECT_EQ(RingColour(), night.battleFloor);
  EXPECT_EQ(Changer().label->text, "THEME: NIGHT");
  EXPECT_EQ(store->GetInt(ChangeThemeNew::kThemeKey, -1), Look::Night);
  // Taken off while the button still exists: the reset below destroys it with its world.
  On<ThemeButtonNew>("ThemeToggle").RemoveObserver(&events);

  // A new start on the same store comes up at night.
  world.reset();
  world = MakeWorld();
  game::Install(*world, game::LaunchConfig{});
  world->LoadScene(1);
  Step(2);
  EXPECT_EQ(Sky(), night.sky);
  EXPECT_EQ(PlatformColour(), night.platform);
  EXPECT_EQ(RingColour(), night.battleFloor);

  // And back to day with a second press.
  Changer().OnNotify(GameActionNew::ThemeClick);
  // The changer got the announcement directly, with no button involved, and still has to switch
  // the look and save the choice.
  EXPECT_EQ(Sky(), day.sky);
  EXPECT_EQ(store->GetInt(ChangeThemeNew::kThemeKey, -1), Look::Day);
}

TEST_F(Theme, AnUnknownSavedThemeShowsDay) {
  // SetUp has already loaded the scene, so the key is written and the world rebuilt to have it
  // read at a start. 7 is neither Day nor Night, and the log has to tell of it.
  store->SetInt(ChangeThemeNew::kThemeKey, 7);
  world.reset();
  world = MakeWorld();
  game::Install(*world, game::LaunchConfig{});
  world->LoadScene(1);
  Step(2);
  EXPECT_EQ(Sky(), ChangeThemeNew::LookOf(ChangeThemeNew::Day).sky);
  EXPECT_TRUE(world->GetLog().Contains("Theme: unknown theme 7, day is shown"));
}

}  // namespace
