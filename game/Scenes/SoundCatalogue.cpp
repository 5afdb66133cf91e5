#include "Scenes/SoundCatalogue.h"

#include "GameValuesNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"

namespace game {

void RegisterSoundCatalogue(eng::World& world) {
  struct Entry {
    const char* path;
    float seconds;
  };
  static constexpr Entry kClips[] = {
      {"Audio/Merge Success", 0.6f}, {"Audio/Merge Fail", 0.35f}, {"Audio/Punch", 0.22f},
      {"Audio/Kick", 0.32f},         {"Audio/Win", 1.6f},         {"Audio/Lose", 1.4f},
      {"Audio/Spawn", 0.25f},        {"Audio/Coin", 0.4f},        {"Audio/Countdown", 0.3f},
      {"Audio/Click", 0.08f},        {"Audio/LevelUp", 0.9f},     {"Audio/Music", 16.f},
  };
  auto& clips = eng::AudioClips::Of(world);
  for (const auto& c : kClips) clips.Register(c.path, c.seconds);
}

void InstallClickSound(eng::World& world) {
  eng::UiEvents* ui = world.GetService<eng::UiEvents>();
  if (!ui) return;
  ui->onAnyClick = [&world](eng::UiButton&) {
    const GameValuesNew* values = GameValuesNew::InWorld(world, GameValuesNew::values);
    const bool on =
        values ? values->soundOn : !world.HasStore() || world.GetStore().GetFloat("sound_volume", 1.f) > 0.f;
    if (!on) return;
    // One source for every click, kept across scene loads.
    eng::SceneObject* obj = world.Find("ClickSound");
    if (!obj) {
      obj = &world.Create("ClickSound");
      obj->Add<eng::AudioSource>();
      world.KeepAlive(obj);
    }
    if (auto* source = obj->Get<eng::AudioSource>())
      source->PlayOneShot(eng::AudioClips::Load(world, "Audio/Click"));
  };
}

}  // namespace game
