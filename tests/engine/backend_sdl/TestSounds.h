#pragma once
// A few short sounds for the sdl audio tests, as a game would declare them: three tones and a loop.
#include <map>
#include <memory>
#include <string>

#include "audio/AudioClip.h"
#include "audio/Synth.h"

namespace test {

inline const std::map<std::string, std::shared_ptr<const eng::synth::SoundRecipe>>& TestSounds() {
  using eng::synth::SoundRecipe;
  auto tone = [](float seconds, float hz, bool loop) {
    return std::make_shared<const SoundRecipe>(
        SoundRecipe{seconds, loop, 0.7f, [seconds, hz](eng::synth::Track& t) {
                      eng::synth::Voice v;
                      v.freq = hz;
                      t.Play(0.f, seconds * 0.8f, v);
                    }});
  };
  static const std::map<std::string, std::shared_ptr<const SoundRecipe>> sounds = {
      {"Audio/Coin", tone(0.3f, 1320.f, false)},
      {"Audio/Lose", tone(0.6f, 220.f, false)},
      {"Audio/Music", tone(2.f, 330.f, true)},
      {"Audio/Win", tone(0.5f, 660.f, false)},
  };
  return sounds;
}

inline void RegisterTestSounds(eng::AudioClips& clips) {
  for (const auto& [path, recipe] : TestSounds()) clips.Register(path, recipe);
}

}  // namespace test
