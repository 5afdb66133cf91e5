/*
 * Feeds short text scripts to a runner and checks what reaches the world. Load parses the whole
 * text and throws on a bad line; BeforeFrame, given the script's time in seconds, hands over the
 * lines that are due, and a following Step lets the test see their effect.
 */
#include <gtest/gtest.h>

#include "script/Script.h"
#include "support/WorldFixture.h"

namespace {

class Script : public test::WorldFixture {};

TEST_F(Script, LinesRunAtTheirTimesAndPressReleaseLandOnSeparateFrames) {
  eng::ScriptRunner runner;
  runner.Load("# a tap\n0 press 10 20\n0 release\n0.5 move 30 40  # later\n", "t.script");
  runner.BeforeFrame(*world, 0.0);
  world->Step(kDt);
  EXPECT_TRUE(world->GetInput().PointerDown());
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(10, 20));
  // No BeforeFrame comes before this step: the release, also due at 0, was handed over with the
  // press and shows one frame later.
  world->Step(kDt);
  EXPECT_TRUE(world->GetInput().PointerUp());
  // At 0.25 the move due at 0.5 must still be held back.
  runner.BeforeFrame(*world, 0.25);
  world->Step(kDt);
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(10, 20));
  runner.BeforeFrame(*world, 0.5);
  world->Step(kDt);
  EXPECT_EQ(world->GetInput().PointerPosition(), glm::vec2(30, 40));
  EXPECT_TRUE(runner.Finished());
}

TEST_F(Script, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 press 1 2\nx release\n", "t:2: 'x' is not a time in seconds"},
      {"1\n", "t:1: a verb is missing after the time"},
      {"0 dance\n", "t:1: unknown verb 'dance'"},
      {"0 press 1\n", "t:1: press takes 2 numbers"},
      {"0 press 1 y\n", "t:1: press 'y' is not a number"},
      {"0 release now\n", "t:1: release takes 0 arguments"},
      {"2 pause\n1 resume\n", "t:2: time 1 is earlier than the line before"},
      {"-1 pause\n", "t:1: '-1' is not a time in seconds"},
  };
  for (const auto& c : cases) {
    eng::ScriptRunner runner;
    try {
      runner.Load(c.text, "t");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const eng::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST_F(Script, LifecycleVerbsReachTheWorld) {
  struct Watch : eng::Behaviour {
    std::vector<std::string> seen;
    void OnAppPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnAppFocus(bool f) override { seen.push_back(f ? "focus" : "focus-lost"); }
    void OnAppQuit() override { seen.push_back("quit"); }
    void OnFrame() override {
      if (GetWorld().GetInput().BackPressed()) seen.push_back("back");
    }
  };
  auto& w = world->Create("w").Add<Watch>();
  world->Step(kDt);
  eng::ScriptRunner runner;
  runner.Load("0 pause\n0 resume\n0 focus-lost\n0 focus\n0 back\n0 quit\n", "t");
  runner.BeforeFrame(*world, 0);
  world->Step(kDt);
  // The script has back before quit, but back is polled in OnFrame, which runs after the lifecycle
  // callbacks.
  EXPECT_EQ(w.seen, (std::vector<std::string>{"pause", "resume", "focus-lost", "focus", "quit", "back"}));
  EXPECT_TRUE(world->QuitDelivered());
}

}  // namespace
