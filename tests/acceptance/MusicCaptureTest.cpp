// The game's mixed sound captured through SDL's disk audio driver: the playground's music plays
// while the music setting is on and stops when the player turns it off. Effects are switched off
// first in both runs, so what is heard at the end is the music alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/RunExe.h"

namespace {

#if defined(BRAWLYARD_HAVE_SDL)

constexpr int kRate = 44100;  // the mixer's rate: interleaved stereo 16-bit samples
constexpr int kChannels = 2;

struct Capture {
  std::vector<int16_t> samples;
  std::string output;
  bool ran = false;
};

// Runs the playground for 12 s with `script` (effects and music switches in its first 0.6 s),
// capturing the sound.
Capture RunPlayground(const std::string& script) {
  test::TempDir dir;
  test::WriteFile(dir / "script.txt", script);
  const std::string raw = dir / "sound.raw";
  const test::ExeResult r =
      test::RunBrawlyard("--offscreen --scene 1 --seconds 12 --size 180x320 --script " +
                             (dir / "script.txt") + " --data-dir " + dir.path.string(),
                         "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw);
  Capture c;
  c.output = r.output;
  c.ran = r.code == 0;
  const std::string bytes = test::ReadFile(raw);
  c.samples.resize(bytes.size() / sizeof(int16_t));
  if (!c.samples.empty()) std::memcpy(c.samples.data(), bytes.data(), c.samples.size() * sizeof(int16_t));
  return c;
}

// The loudest sample of the last `seconds` of the capture.
int PeakOfLast(const Capture& c, float seconds) {
  const size_t n = std::min(c.samples.size(), static_cast<size_t>(seconds * kRate * kChannels));
  int peak = 0;
  for (size_t i = c.samples.size() - n; i < c.samples.size(); ++i)
    peak = std::max(peak, std::abs(int{c.samples[i]}));
  return peak;
}

TEST(MusicCapture, PlaysInThePlaygroundWhileTheSettingIsOnAndStopsWhenItIsOff) {
  const std::string effectsOff = "0.2 click SettingsButton\n0.4 click SoundToggle\n";
  const Capture on = RunPlayground(effectsOff);
  if (on.output.find("no OpenGL ES 3 context") != std::string::npos) GTEST_SKIP() << on.output;
  ASSERT_TRUE(on.ran) << on.output;
  if (on.samples.empty()) GTEST_SKIP() << "no disk audio driver in this SDL: " << on.output;
  // The capture runs in real time while the audio device is open, and an offscreen run may go
  // several times faster than real time (12 s of play took 1.5-3 s): ask only for a second of sound, and
  // judge its last half second (well after the switches, however fast the run went).
  ASSERT_GE(on.samples.size(), static_cast<size_t>(kRate * kChannels));
  EXPECT_GT(PeakOfLast(on, 0.5f), 2000) << "music plays after the effects went off";

  const Capture off = RunPlayground(effectsOff + "0.6 click MusicToggle\n");
  ASSERT_TRUE(off.ran) << off.output;
  ASSERT_GE(off.samples.size(), static_cast<size_t>(kRate * kChannels));
  EXPECT_EQ(PeakOfLast(off, 0.5f), 0) << "nothing plays once the music is off too";
}

#else

TEST(MusicCapture, NeedsTheSdlBackend) {
  GTEST_SKIP() << "built without the sdl backend (BRAWLYARD_SDL=OFF)";
}

#endif

}  // namespace
