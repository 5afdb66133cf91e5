#pragma once
// The settings panel with the sound and music switches. Each switch writes its store key
// ("sound_volume", "music_volume") as 1 or 0 and applies at once: effects follow
// GameValuesNew.soundOn, the background music source is enabled or disabled. The panel also holds
// the home and quit buttons (wired in the scene).
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng

class SoundSettingsNew : public eng::Behaviour {
 public:
  eng::SceneObject* panel = nullptr;  // hidden until the settings button opens it
  eng::UiText* soundLabel = nullptr;
  eng::UiText* musicLabel = nullptr;
  eng::UiImage* soundImage = nullptr;
  eng::UiImage* musicImage = nullptr;

  bool SoundOn() const;
  bool MusicOn() const;
  void SetSound(bool on);
  void SetMusic(bool on);
  void ToggleSound() { SetSound(!SoundOn()); }
  void ToggleMusic() { SetMusic(!MusicOn()); }
  void TogglePanel();
  bool PanelOpen() const;

  void OnFirstRun() override;

 private:
  void Write(const char* key, bool on);
  void Refresh();
};
