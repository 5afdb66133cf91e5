/*
 * Turns the sound and music switches into stored values, live audio state and button looks. A
 * setter writes its key, applies the choice to GameValuesNew, then calls Refresh, which reads both
 * switches back through SoundOn and MusicOn. The write must therefore come before the refresh, or
 * the labels would show the old state. The switches have no member of their own.
 */
#include "SoundSettingsNew.h"

#include "GameValuesNew.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiGraphic.h"

namespace {
constexpr const char* kSoundKey = "sound_volume";
constexpr const char* kMusicKey = "music_volume";
const glm::vec4 kOnColour{0.3f, 0.75f, 0.35f, 1.f};
const glm::vec4 kOffColour{0.55f, 0.55f, 0.55f, 1.f};
}  // namespace

void SoundSettingsNew::OnFirstRun() {
  if (panel && panel->ActiveSelf()) panel->SetActive(false);
  Refresh();
}

bool SoundSettingsNew::SoundOn() const {
  eng::World& world = GetWorld();
  // The default of 1 makes sound count as on until a choice is stored, and also in a world without
  // a store.
  return (world.HasStore() ? world.GetStore().GetFloat(kSoundKey, 1.f) : 1.f) > 0;
}

bool SoundSettingsNew::MusicOn() const {
  eng::World& world = GetWorld();
  return (world.HasStore() ? world.GetStore().GetFloat(kMusicKey, 1.f) : 1.f) > 0;
}

void SoundSettingsNew::Write(const char* key, bool on) {
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  world.GetStore().SetFloat(key, on ? 1.f : 0.f);
  // A failed save is logged and goes no further, so the setter still applies the switch and
  // redraws.
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("Settings: the store did not save: ") + e.what());
  }
}

void SoundSettingsNew::SetSound(bool on) {
  Write(kSoundKey, on);
  if (GameValuesNew* values = GameValuesNew::values) values->soundOn = on;
  Refresh();
}

void SoundSettingsNew::SetMusic(bool on) {
  Write(kMusicKey, on);
  if (GameValuesNew* values = GameValuesNew::values; values && values->bgm) values->bgm->SetEnabled(on);
  Refresh();
}

bool SoundSettingsNew::PanelOpen() const {
  return panel && panel->ActiveSelf();
}

void SoundSettingsNew::TogglePanel() {
  if (panel) panel->SetActive(!panel->ActiveSelf());
  Refresh();
}

void SoundSettingsNew::Refresh() {
  const bool sound = SoundOn(), music = MusicOn();
  if (soundLabel) soundLabel->text = sound ? "SOUND: ON" : "SOUND: OFF";
  if (musicLabel) musicLabel->text = music ? "MUSIC: ON" : "MUSIC: OFF";
  if (soundImage) soundImage->colour = sound ? kOnColour : kOffColour;
  if (musicImage) musicImage->colour = music ? kOnColour : kOffColour;
}
