#pragma once
// Sound through SDL2_mixer: the synthesised clips as effects, "Audio/Music" looping on its own channel.
// Audio is optional: without a device every call is silent and nothing fails.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng::sdl {

class Audio {
 public:
  using LogFn = std::function<void(const std::string&)>;
  static constexpr const char* kMusicClip = "Audio/Music";

  // Synthesises every clip (once per process), then opens the device (44100 Hz, stereo). A device that does
  // not open is one line through `log` (SDL_Log when empty) and silence from then on.
  explicit Audio(LogFn log = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // True when the device opened and clips can be heard.
  bool IsOpen() const { return open_; }
  bool HasClip(const std::string& name) const { return pcm_.count(name) != 0; }
  // Every clip name, sorted.
  std::vector<std::string> ClipNames() const;
  // A clip's samples: interleaved stereo 16-bit at 44100 Hz; empty for an unknown name.
  const std::vector<std::int16_t>& Pcm(const std::string& name) const;

  // Plays an effect once at volume 0..1 (times the effects volume). An unknown name logs once.
  void Play(const std::string& clipName, float volume = 1.f);
  // Starts "Audio/Music" from its beginning, looping forever when `loop`.
  void PlayMusic(bool loop = true);
  void StopMusic();
  bool IsMusicPlaying() const;
  // 0..1; music applies at once, effects from their next Play.
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  float EffectsVolume() const { return effectsVolume_; }

 private:
  void Log(const std::string& line) const;

  LogFn log_;
  bool sdlAudio_ = false;
  bool open_ = false;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
  const std::map<std::string, std::vector<std::int16_t>>& pcm_;  // shared by every Audio
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> unknownLogged_;
};

}  // namespace eng::sdl
