/*
 * Runs the audio backend against SDL drivers picked through an environment variable, so a machine
 * needs no sound card. In the tests the variable is set before the Audio object is built and the
 * log lines are collected in a vector. What is checked is the state Audio reports, the sample data
 * it holds and how many lines it logged, since nothing can be listened to. The vector is declared
 * ahead of the Audio that writes to it and so outlives it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestSounds.h"
#include "sdl/Audio.h"

namespace eng::sdl {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Takes a copy, because the pointer from getenv may no longer be valid after setenv. An unset
    // variable leaves old_ without a value, which is not the same as one set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

std::vector<std::string> ClipNames() {
  std::vector<std::string> names;
  for (const auto& entry : test::TestSounds()) names.push_back(entry.first);
  return names;
}

TEST(SdlAudioTest, PlaysEveryClipOnTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::vector<std::string> lines;
  Audio audio(test::TestSounds(), [&](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(audio.IsOpen()) << (lines.empty() ? "" : lines.front());
  EXPECT_TRUE(lines.empty());
  audio.WaitForClips();
  const std::vector<std::string> names = ClipNames();
  // Vectors compare in order, so the clips must be listed in the order in which TestSounds()
  // iterates.
  EXPECT_EQ(audio.ClipNames(), names);
  for (const std::string& name : names) {
    EXPECT_TRUE(audio.HasClip(name));
    EXPECT_FALSE(audio.Pcm(name).empty());
  }
  // More effects than channels at once: the oldest give way, nothing fails.
  for (int round = 0; round < 3; ++round) {
    for (const std::string& name : names) audio.Play(name, 0.5f);
  }
  audio.PlayMusic(true);
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
  // Volumes are kept in 0..1: 2 becomes 1, and NaN becomes 0.
  audio.SetEffectsVolume(2.f);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 1.f);
  audio.SetEffectsVolume(NAN);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.f);
  audio.Play("Audio/Coin", NAN);
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_TRUE(lines.empty());
}

TEST(SdlAudioTest, UnknownClipLogsOnceAndPlaysNothing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::vector<std::string> lines;
  Audio audio(test::TestSounds(), [&](const std::string& line) { lines.push_back(line); });
  audio.Play("Audio/Nope");
  audio.Play("Audio/Nope");
  EXPECT_FALSE(audio.HasClip("Audio/Nope"));
  EXPECT_TRUE(audio.Pcm("Audio/Nope").empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Audio/Nope"), std::string::npos);
}

// No usable device (as on a machine without a sound card): one log line, then silence, no crash.
TEST(SdlAudioTest, MissingDeviceIsOneLogLineThenSilence) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  std::vector<std::string> lines;
  {
    // The inner scope destroys Audio before the lines are counted, so anything logged during
    // shutdown counts too.
    Audio audio(test::TestSounds(), [&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_TRUE(audio.HasClip("Audio/Win"));
    EXPECT_FALSE(audio.Pcm("Audio/Win").empty());  // clips exist even when nothing can be heard
    audio.Play("Audio/Win");
    audio.PlayMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.SetMusicVolume(0.5f);
    audio.StopMusic();
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("silent"), std::string::npos);
}

}  // namespace
}  // namespace eng::sdl
