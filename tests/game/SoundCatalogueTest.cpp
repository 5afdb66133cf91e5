// The game's sounds: each recipe audible, unclipped, deterministic, of its declared length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Scenes/SoundCatalogue.h"
#include "audio/AudioClip.h"
#include "audio/Synth.h"
#include "scene/World.h"

namespace {

using eng::synth::kChannels;
using eng::synth::kRate;

const std::vector<std::string> kClips = {"Audio/Click",      "Audio/Coin",          "Audio/Countdown",
                                         "Audio/Kick",       "Audio/LevelUp",       "Audio/Lose",
                                         "Audio/Merge Fail", "Audio/Merge Success", "Audio/Music",
                                         "Audio/Punch",      "Audio/Spawn",         "Audio/Win"};

// Every sound rendered once, shared by the tests that only read them.
std::map<std::string, std::vector<std::int16_t>> RenderAll() {
  std::map<std::string, std::vector<std::int16_t>> out;
  for (const auto& [name, recipe] : game::SoundRecipes()) out[name] = eng::synth::Render(*recipe);
  return out;
}
const std::map<std::string, std::vector<std::int16_t>>& Clips() {
  static const auto clips = RenderAll();
  return clips;
}

double Rms(const std::vector<std::int16_t>& pcm) {
  double sum = 0.0;
  for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
  return pcm.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.size())) / 32768.0;
}

TEST(SoundCatalogueTest, EveryClipIsAudibleUnclippedAndShort) {
  const auto& clips = Clips();
  std::vector<std::string> names;
  for (const auto& entry : clips) names.push_back(entry.first);
  EXPECT_EQ(names, kClips);
  for (const auto& [name, pcm] : clips) {
    SCOPED_TRACE(name);
    ASSERT_EQ(pcm.size() % kChannels, 0u);
    const double seconds = static_cast<double>(pcm.size()) / kChannels / kRate;
    if (name == "Audio/Music") {
      EXPECT_GE(seconds, 4.0);
      EXPECT_LE(seconds, 20.0);
    } else {
      EXPECT_GE(seconds, 0.03);
      EXPECT_LE(seconds, 2.5);  // a cue, not a song
    }
    int peak = 0;
    int fullScale = 0;
    for (std::int16_t s : pcm) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      if (std::abs(static_cast<int>(s)) >= 32767) ++fullScale;
    }
    EXPECT_EQ(fullScale, 0) << "clipped samples";
    EXPECT_GT(peak, 32768 / 2) << "too quiet";
    EXPECT_GT(Rms(pcm), 0.02);
  }
}

TEST(SoundCatalogueTest, ClipsAreDeterministicAndOneShotsStartAndEndSilent) {
  const auto& a = Clips();
  EXPECT_EQ(a, RenderAll());
  for (const auto& [name, pcm] : a) {
    if (name == "Audio/Music") continue;
    SCOPED_TRACE(name);
    EXPECT_LT(std::abs(pcm.front()), 200);  // no click when it starts
    EXPECT_LT(std::abs(pcm.back()), 200);   // nor when it stops
  }
}

// The loop joins without a jump: the step from the last frame to the first is as small as steps inside it.
TEST(SoundCatalogueTest, MusicLoopsWithoutAClick) {
  const std::vector<std::int16_t>& music = Clips().at("Audio/Music");
  int largestStep = 0;
  for (size_t i = 2; i < music.size(); ++i)
    largestStep = std::max(largestStep, std::abs(music[i] - music[i - 2]));
  for (size_t c = 0; c < 2; ++c) {
    const int seam = std::abs(music[c] - music[music.size() - 2 + c]);
    EXPECT_LE(seam, largestStep);
    EXPECT_LT(seam, 4000);
  }
  // Both halves of the stereo field carry sound.
  double left = 0.0;
  double right = 0.0;
  for (size_t i = 0; i + 1 < music.size(); i += 2) {
    left += std::abs(music[i]);
    right += std::abs(music[i + 1]);
  }
  EXPECT_GT(left, 0.0);
  EXPECT_NEAR(left / right, 1.0, 0.3);
}

// Pitch of the left channel between two times, from its rate of upward zero crossings.
double Pitch(const std::vector<std::int16_t>& pcm, double from, double to) {
  const auto first = static_cast<size_t>(from * kRate);
  const auto last = std::min(static_cast<size_t>(to * kRate), pcm.size() / 2);
  int crossings = 0;
  for (size_t i = first + 1; i < last; ++i) {
    if (pcm[(i - 1) * 2] < 0 && pcm[i * 2] >= 0) ++crossings;
  }
  return crossings / (static_cast<double>(last - first) / kRate);
}

TEST(SoundCatalogueTest, CuesHaveTheirPitchAndDirection) {
  EXPECT_NEAR(Pitch(Clips().at("Audio/Countdown"), 0.01, 0.12), 880.0, 30.0);
  struct Direction {
    const char* clip;
    double early;  // a moment in the first note
    double late;   // a moment in the last note
    bool rising;
  };
  for (const Direction& d :
       {Direction{"Audio/Merge Success", 0.01, 0.2, true}, Direction{"Audio/Spawn", 0.0, 0.045, true},
        Direction{"Audio/Coin", 0.0, 0.12, true}, Direction{"Audio/LevelUp", 0.0, 0.36, true},
        Direction{"Audio/Win", 0.0, 0.4, true}, Direction{"Audio/Lose", 0.02, 0.85, false}}) {
    SCOPED_TRACE(d.clip);
    const auto& pcm = Clips().at(d.clip);
    const double early = Pitch(pcm, d.early, d.early + 0.04);
    const double late = Pitch(pcm, d.late, d.late + 0.04);
    if (d.rising) {
      EXPECT_GT(late, early * 1.2);
    } else {
      EXPECT_LT(late, early / 1.2);
    }
  }
}

// The length a headless world counts a clip's playing by is the length of the samples a device plays.
TEST(SoundCatalogueTest, EveryClipIsDeclaredWithTheLengthItRendersTo) {
  eng::World world;
  game::RegisterSoundCatalogue(world);
  auto& clips = eng::AudioClips::Of(world);
  std::vector<std::string> names;
  for (const auto& entry : Clips()) names.push_back(entry.first);
  EXPECT_EQ(clips.Names(), names);
  for (const auto& [name, pcm] : Clips()) {
    SCOPED_TRACE(name);
    const auto clip = clips.Get(name);
    ASSERT_NE(clip->recipe, nullptr);
    EXPECT_NEAR(clip->length, static_cast<double>(pcm.size()) / kChannels / kRate, 1e-6);
  }
}

}  // namespace
