#pragma once
// The world's sound output in the sdl backend: voices on SDL_mixer channels through Audio. Effects mix on
// their own channels; music voices play one at a time on the music channel (starting one replaces the
// last). At start it renders every clip of the world's catalogue that has a recipe (so the catalogue's
// clips must be declared before; their lengths are the catalogue's, exactly the rendered ones). A
// device that does not open is one log line and silence: voices are still handed out, so the game runs
// the same.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"

namespace eng {
class World;
}

namespace eng::sdl {

class Audio;

class SdlAudioOutput : public AudioOutput {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Renders the clips of `world`'s catalogue and opens the device (SDL_AUDIODRIVER decides which).
  explicit SdlAudioOutput(World& world, LogFn log = {});
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Makes one and sets it as the world's AudioOutput.
  static std::shared_ptr<SdlAudioOutput> Install(World& world, LogFn log = {});

  Voice Play(const AudioClip& clip, float volume, bool loop, bool music) override;
  void Stop(Voice voice) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;

  // Holds every sound while the app is in the background (minimised), as a phone does; voices paused by
  // the game stay paused when the app comes back.
  void SetAppPaused(bool paused);
  // Closes the device: from then on every call is silent. The world may outlive the window.
  void Close();

  bool IsOpen() const;
  // Whether a voice is heard now: playing on the device, not paused, not replaced or finished.
  bool IsAudible(Voice voice) const;
  // The mixer channel of a voice, or -1 (none, finished, or silent output).
  int ChannelOf(Voice voice) const;
  Audio* Device() const { return audio_.get(); }

 private:
  struct VoiceInfo {
    int channel = -1;
    bool music = false;
    bool paused = false;
    float volume = 1.f;
  };
  const VoiceInfo* Live(Voice voice) const;  // null when the voice no longer owns its channel
  void Prune();
  void ApplyPause(const VoiceInfo& v) const;

  std::unique_ptr<Audio> audio_;
  Voice next_ = 1;
  bool appPaused_ = false;
  std::map<Voice, VoiceInfo> voices_;
  std::map<int, Voice> owners_;  // channel -> the voice that last started on it
};

}  // namespace eng::sdl
