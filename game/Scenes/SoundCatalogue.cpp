#include "Scenes/SoundCatalogue.h"

#include "audio/AudioClip.h"

namespace game {

void RegisterSoundCatalogue(eng::World& world) {
  struct Entry {
    const char* path;
    float seconds;
  };
  static constexpr Entry kClips[] = {
      {"Audio/Merge Success", 0.6f}, {"Audio/Merge Fail", 0.35f}, {"Audio/Punch", 0.22f},  {"Audio/Kick", 0.32f},
      {"Audio/Win", 1.6f},           {"Audio/Lose", 1.4f},        {"Audio/Spawn", 0.25f},  {"Audio/Coin", 0.4f},
      {"Audio/Countdown", 0.3f},     {"Audio/Click", 0.08f},      {"Audio/LevelUp", 0.9f}, {"Audio/Music", 16.f},
  };
  auto& clips = eng::AudioClips::Of(world);
  for (const auto& c : kClips) clips.Register(c.path, c.seconds);
}

}  // namespace game
