#pragma once
// The world's sound output in the sdl backend: voices on the mixer's channels through Audio. Effects mix
// on their own channels; music voices play one at a time on the music channel (starting one replaces the
// last). At start it has every clip of the world's catalogue that has a recipe rendered on a worker (so
// the catalogue's clips must be declared before; their lengths are the catalogue's, exactly the rendered
// ones). Nothing waits for a clip: a looping voice (music, ambience) asked for before its clip is ready
// starts when it is (Pump), a one-shot is skipped. A device that does not open is one log line and
// silence: voices are still handed out, so the game runs the same.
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

  // Starts rendering the clips of `world`'s catalogue and opens the device (SDL_AUDIODRIVER decides which).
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
  // Starts the looping voices whose clips have become ready since they were asked for; once a frame.
  void Pump();
  // Blocks until every clip is rendered, then pumps (tests, and runs that must hear the very start).
  void WaitForClips();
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
    std::string waitsFor;  // a looping voice's clip not yet ready (no channel until it is)
  };
  const VoiceInfo* Live(Voice voice) const;  // null when the voice no longer owns its channel
  VoiceInfo* Held(Voice voice);              // playing or waiting for its clip; null otherwise
  bool Start(Voice voice, VoiceInfo& info, const std::string& clip, bool loop);
  void Prune();
  void ApplyPause(const VoiceInfo& v) const;

  std::unique_ptr<Audio> audio_;
  Voice next_ = 1;
  bool appPaused_ = false;
  std::map<Voice, VoiceInfo> voices_;
  std::map<int, Voice> owners_;  // channel -> the voice that last started on it
};

}  // namespace eng::sdl
