/*
 * Exercises the rules that decide whether a requested pulse reaches the device, using a callback
 * that records durations in a vector. The first test sets a device and a choice and pulses
 * directly; the second goes through the world's service lookup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "haptics/Haptics.h"
#include "scene/World.h"

namespace {

using eng::Haptics;

TEST(Haptics, ChoiceAndDeviceDecideWhetherAPulseIsSent) {
  struct Case {
    const char* choice;
    bool device, touch, sent;
  };
  const Case cases[] = {
      {"auto", true, true, true},       {"auto", true, false, false}, {"on", true, false, true},
      {"off", true, true, false},       {"on", false, true, false},   {"nonsense", true, true, true},
      {"nonsense", true, false, false},
  };
  for (const Case& c : cases) {
    Haptics haptics;
    std::vector<int> sent;
    Haptics::Device device;
    // With no device the callback stays empty, and a pulse must then send nothing, even for "on".
    if (c.device) device.vibrate = [&sent](int ms) { sent.push_back(ms); };
    device.touch = c.touch;
    haptics.SetDevice(device);
    haptics.SetChoice(Haptics::ParseChoice(c.choice));
    haptics.Pulse(30);
    // Requests are counted even when nothing is sent.
    EXPECT_EQ(haptics.Asked(), 1) << c.choice;
    EXPECT_EQ(sent, c.sent ? std::vector<int>{30} : std::vector<int>{})
        << c.choice << " " << c.device << c.touch;
  }
}

TEST(Haptics, PulsesAreHeldToASecondAndAWorldWithoutHapticsIgnoresThem) {
  auto haptics = std::make_shared<Haptics>();
  std::vector<int> sent;
  haptics->SetDevice({[&sent](int ms) { sent.push_back(ms); }, true});
  eng::World world;
  Haptics::Pulse(world, 50);  // none installed yet: nothing happens
  world.SetService<Haptics>(haptics);
  Haptics::Pulse(world, 0);
  Haptics::Pulse(world, -5);
  Haptics::Pulse(world, 60000);
  // Durations are clamped to 1 to 1000: 0 and -5 become 1, and 60000 becomes 1000. The earlier
  // pulse of 50 left no entry.
  EXPECT_EQ(sent, (std::vector<int>{1, 1, 1000}));
}

}  // namespace
