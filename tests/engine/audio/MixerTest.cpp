/*
 * Checks the software mixer sample by sample against sums worked out by hand. Clips are
 * interleaved stereo with the right side the negative of the left, so Left can verify both sides
 * and return one. Mix advances every running channel by the frames asked for, which means
 * successive calls in a test continue where the last one ended. Channel settings, refusals, group
 * lookup and float output are covered on the same basis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/Mixer.h"

namespace eng {
namespace {

// A stereo clip whose frames are {v, -v} for each value.
std::vector<std::int16_t> Clip(std::initializer_list<int> values) {
  std::vector<std::int16_t> out;
  for (int v : values) {
    out.push_back(static_cast<std::int16_t>(v));
    out.push_back(static_cast<std::int16_t>(-v));
  }
  return out;
}

// The left samples of the next `frames` frames.
std::vector<int> Left(Mixer& mixer, std::size_t frames) {
  // Filled with a nonzero value so that silence has to be written by Mix, not just left in the
  // buffer.
  std::vector<std::int16_t> out(frames * Mixer::kOutputChannels, 1234);
  mixer.Mix(out.data(), frames);
  std::vector<int> left;
  for (std::size_t i = 0; i < frames; ++i) {
    const int l = out[2 * i];
    // The 16-bit limits are not symmetric: a sum of 60000 stops at 32767 on the left while -60000
    // stops at -32768 on the right.
    EXPECT_EQ(out[2 * i + 1], l == 32767 ? -32768 : l == -32768 ? 32767 : -l) << "right mirrors left";
    left.push_back(out[2 * i]);
  }
  return left;
}

// Three clips, stereo, held for a whole test.
struct Clips {
  std::vector<std::int16_t> a = Clip({100, 200, 300});
  std::vector<std::int16_t> b = Clip({1000, 1000});
  std::vector<std::int16_t> loud = Clip({30000, -30000, 20000});
};

TEST(MixerTest, MixesChannelsAsTheyAreSet) {
  struct Case {
    std::string name;
    void (*set)(Mixer&, const Clips&);
    std::vector<int> left;  // 7 frames
  };
  const std::vector<Case> cases = {
      {"once, then silence",
       [](Mixer& m, const Clips& k) { m.Play(0, k.a.data(), 3, false); },
       {100, 200, 300, 0, 0, 0, 0}},
      {"a loop starts over",
       [](Mixer& m, const Clips& k) { m.Play(0, k.a.data(), 3, true); },
       {100, 200, 300, 100, 200, 300, 100}},
      {"two channels add",
       [](Mixer& m, const Clips& k) {
         m.Play(0, k.a.data(), 3, false);
         // The second channel loops, so after three frames only its 1000 is left in the sum.
         m.Play(1, k.b.data(), 2, true);
       },
       {1100, 1200, 1300, 1000, 1000, 1000, 1000}},
      {"volume scales, zero is silent",
       [](Mixer& m, const Clips& k) {
         // The volume is set before Play and must survive it: half of 100 is 50.
         m.SetVolume(0, Mixer::kMaxVolume / 2);
         m.Play(0, k.a.data(), 3, true);
         m.SetVolume(1, 0);
         m.Play(1, k.b.data(), 2, true);
       },
       {50, 100, 150, 50, 100, 150, 50}},
      {"a paused channel is silent",
       [](Mixer& m, const Clips& k) {
         m.Play(0, k.a.data(), 3, false);
         m.Pause(0);
       },
       {0, 0, 0, 0, 0, 0, 0}},
      {"halted, then nothing",
       [](Mixer& m, const Clips& k) {
         m.Play(0, k.a.data(), 3, true);
         m.Play(1, k.b.data(), 2, true);
         // -1 stands for all channels, so both sounds stop.
         m.Halt(-1);
       },
       {0, 0, 0, 0, 0, 0, 0}},
      {"a new play replaces the channel's sound from its start",
       [](Mixer& m, const Clips& k) {
         m.Play(0, k.b.data(), 2, true);
         m.Play(0, k.a.data(), 3, false);
       },
       {100, 200, 300, 0, 0, 0, 0}},
      {"the sum clips to 16 bits",
       [](Mixer& m, const Clips& k) {
         // 30000 + 30000 stops at 32767, -60000 at -32768, and 20000 + 20000 at 32767 again.
         m.Play(0, k.loud.data(), 3, false);
         m.Play(1, k.loud.data(), 3, false);
       },
       {32767, -32768, 32767, 0, 0, 0, 0}},
  };
  const Clips clips;
  for (const Case& c : cases) {
    // A fresh mixer per case, so no volume or pause carries over.
    Mixer mixer(4);
    c.set(mixer, clips);
    EXPECT_EQ(Left(mixer, 7), c.left) << c.name;
  }
}

TEST(MixerTest, PauseResumeAndWhatCountsAsPlaying) {
  const std::vector<std::int16_t> a = Clip({1, 2, 3, 4});
  Mixer mixer(2);
  ASSERT_TRUE(mixer.Play(0, a.data(), 4, false));
  EXPECT_EQ(Left(mixer, 1), std::vector<int>{1});
  mixer.Pause(0);
  EXPECT_TRUE(mixer.IsPlaying(0)) << "paused counts as playing";
  EXPECT_TRUE(mixer.IsPaused(0));
  EXPECT_EQ(Left(mixer, 2), (std::vector<int>{0, 0}));
  mixer.Resume(0);
  // Goes on with the second frame: the two silent frames while paused did not move the position.
  // The fourth frame here is past the end.
  EXPECT_EQ(Left(mixer, 4), (std::vector<int>{2, 3, 4, 0}));
  EXPECT_FALSE(mixer.IsPlaying(0)) << "finished";
  EXPECT_EQ(mixer.PlayingCount(), 0);
  // A play starts unpaused; the volume stays as it was set.
  mixer.SetVolume(0, 1000);
  // Volume above the maximum is cut to the maximum.
  EXPECT_EQ(mixer.Volume(0), Mixer::kMaxVolume);
  mixer.Pause(0);
  mixer.Play(0, a.data(), 4, true);
  EXPECT_FALSE(mixer.IsPaused(0));
  EXPECT_EQ(Left(mixer, 1), std::vector<int>{1});
  // Out of range and empty clips are refused, and nothing else changes.
  EXPECT_FALSE(mixer.Play(2, a.data(), 4, false));
  EXPECT_FALSE(mixer.Play(-1, a.data(), 4, false));
  EXPECT_FALSE(mixer.Play(1, a.data(), 0, true));
  EXPECT_FALSE(mixer.Play(1, nullptr, 4, true));
  EXPECT_FALSE(mixer.IsPlaying(1));
  // The volume of a channel that does not exist reads as 0.
  EXPECT_EQ(mixer.Volume(5), 0);
  EXPECT_EQ(mixer.PlayingCount(), 1);
}

TEST(MixerTest, GroupsGiveAFreeChannelOrTheOldest) {
  const std::vector<std::int16_t> a = Clip({1, 2});
  Mixer mixer(4);
  for (int channel = 1; channel < 4; ++channel) mixer.SetGroup(channel, 1);
  EXPECT_EQ(mixer.GroupAvailable(1), 1);
  // With nothing playing in the group there is no oldest channel, and -1 says so.
  EXPECT_EQ(mixer.GroupOldest(1), -1);
  mixer.Play(0, a.data(), 2, true);  // not in the group: never offered
  // Started in the order 3, 1, 2, so that age and channel number disagree.
  mixer.Play(3, a.data(), 2, true);
  mixer.Play(1, a.data(), 2, true);
  mixer.Play(2, a.data(), 2, true);
  mixer.Pause(2);
  EXPECT_EQ(mixer.GroupAvailable(1), -1) << "a paused channel is taken";
  EXPECT_EQ(mixer.GroupOldest(1), 3);
  mixer.Play(3, a.data(), 2, true);  // started again: now the youngest
  EXPECT_EQ(mixer.GroupOldest(1), 1);
  mixer.Halt(2);
  EXPECT_EQ(mixer.GroupAvailable(1), 2);
  // No channel was put in this group.
  EXPECT_EQ(mixer.GroupAvailable(7), -1);
}

TEST(MixerTest, FloatOutputAndLongBuffersMatchTheSixteenBitMix) {
  std::vector<std::int16_t> tone;
  for (int i = 0; i < 3000; ++i) tone.push_back(static_cast<std::int16_t>((i * 37) % 20000 - 10000));
  auto make = [&tone] {
    Mixer m(3);
    m.SetVolume(1, 77);
    m.Play(0, tone.data(), tone.size() / 2, true);
    // Starts one frame later and is one frame shorter than channel 0, so the two loops drift apart
    // and a wrong wrap point shows in the sum.
    m.Play(1, tone.data() + 2, tone.size() / 2 - 1, true);
    m.Play(2, tone.data(), 700, false);
    return m;
  };
  Mixer ints = make();
  Mixer floats = make();
  const std::size_t frames = 5000;  // past the mixer's block and past each clip's end
  std::vector<std::int16_t> i16(frames * 2);
  std::vector<float> f32(frames * 2);
  ints.Mix(i16.data(), frames);
  floats.Mix(f32.data(), frames);
  for (std::size_t i = 0; i < i16.size(); ++i) ASSERT_FLOAT_EQ(f32[i], i16[i] / 32768.f) << i;
  // The loops' sum at one known frame, mixed by hand.
  const std::size_t f = 4321;
  // Frame 4321 is frame 1321 of the 1500-frame loop and 1323 of the 1499-frame one, which gives
  // 7754 + 7976 x 77 / kMaxVolume. The 700-frame one-shot has long ended and adds nothing.
  const int expected = tone[(f % 1500) * 2] + tone[2 + (f % 1499) * 2] * 77 / Mixer::kMaxVolume;
  EXPECT_EQ(i16[f * 2], std::clamp(expected, -32768, 32767));
}

}  // namespace
}  // namespace eng
