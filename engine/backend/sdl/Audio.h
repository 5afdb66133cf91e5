#pragma once
// Sound through SDL's audio device and our own Mixer: clips rendered from their synthesiser recipes,
// played as effects, or as music on a channel of its own. Clips render on a worker, shortest first, so
// nothing waits for them: a clip asked for before it is ready does not play (IsReady says when it can). Audio
// is optional: without a device every call is silent and nothing fails.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/Mixer.h"
#include "audio/Synth.h"

namespace eng::sdl {

// Starts rendering the clips not yet rendered or under way on a worker thread, shortest first, and
// returns at once. Each recipe renders once per process; the samples are kept for the process.
void PrerenderClips(const std::map<std::string, std::shared_ptr<const synth::SoundRecipe>>& clips);

class Audio {
 public:
  using LogFn = std::function<void(const std::string&)>;
  using Recipes = std::map<std::string, std::shared_ptr<const synth::SoundRecipe>>;
  static constexpr const char* kMusicClip = "Audio/Music";
  static constexpr int kMusicChannel = 0;  // the mixer channel music plays on; effects never take it

  static constexpr int kChannels = 16;
  static constexpr int kMaxLevel = Mixer::kMaxVolume;  // a channel's level: 0..kMaxLevel

  // Starts rendering every clip's recipe (PrerenderClips), then opens the device (44100 Hz, stereo,
  // 16-bit; SDL converts to what the hardware takes). A
  // device that does not open is one line through `log` (SDL_Log when empty) and silence from then on.
  explicit Audio(const Recipes& clips, LogFn log = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // True when the device opened and clips can be heard.
  bool IsOpen() const { return open_; }
  bool HasClip(const std::string& name) const { return recipes_.count(name) != 0; }
  // Whether a known clip's samples are rendered (never blocks).
  bool IsReady(const std::string& name) const;
  // Blocks until every clip is rendered.
  void WaitForClips() const;
  // Every clip name, sorted.
  std::vector<std::string> ClipNames() const;
  // A clip's samples: interleaved stereo 16-bit at 44100 Hz; empty for an unknown name. Waits for (or
  // does) the clip's rendering.
  const std::vector<std::int16_t>& Pcm(const std::string& name) const;

  // Plays an effect at volume 0..1 (times the effects volume), once or, with `loop`, until its channel is
  // halted; at volume 0 it plays silently. Returns the mixer channel it plays on, or -1 when nothing plays
  // (also while the clip is not ready). An unknown name logs once.
  int Play(const std::string& clipName, float volume = 1.f, bool loop = false);
  // Starts a clip ("Audio/Music" unless named) from its beginning on the music channel, looping forever
  // when `loop`; false when nothing plays (also while the clip is not ready). An unknown name logs once.
  bool PlayMusic(bool loop = true, const std::string& clipName = kMusicClip);
  void StopMusic();
  bool IsMusicPlaying() const;
  // 0..1; music applies at once, effects from their next Play.
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  float EffectsVolume() const { return effectsVolume_; }

  // The mixer's channels, under the device's lock; silent and false without a device.
  void Halt(int channel);  // -1 halts every channel
  void Pause(int channel);
  void Resume(int channel);
  void SetLevel(int channel, int level);
  int Level(int channel) const;
  bool IsPlaying(int channel) const;  // a paused channel counts as playing
  bool IsPaused(int channel) const;
  int PlayingCount() const;

  // The level for a volume 0..1 (NaN is 0).
  static int LevelOf(float volume);

 private:
  class Lock;
  void Log(const std::string& line) const;
  bool Known(const std::string& name);                                      // logs an unknown name once
  const std::vector<std::int16_t>* Samples(const std::string& name) const;  // null while not ready

  LogFn log_;
  bool sdlAudio_ = false;
  bool open_ = false;
  std::uint32_t device_ = 0;
  Mixer mixer_{kChannels};
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
  Recipes recipes_;
  std::set<std::string> unknownLogged_;
};

}  // namespace eng::sdl
