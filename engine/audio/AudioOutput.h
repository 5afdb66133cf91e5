#pragma once
// Where sound goes: a world service the backend implements (the sdl backend mixes on SDL's audio
// device). Every sound started is a voice the source can stop, pause, resume or change the volume of
// later. Music voices are background music (one at a time: starting one replaces the last), the rest
// are effects that mix. Without a backend the world gets a HeadlessAudioOutput, which plays nothing and
// records every play for tests.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class AudioClip;
class World;

class AudioOutput {
 public:
  using Voice = uint64_t;  // 0 is no voice
  virtual ~AudioOutput() = default;

  // The world's output; a HeadlessAudioOutput is made when the backend set none. A backend sets its
  // own with world.SetService<AudioOutput>(ptr).
  static AudioOutput& Of(World& world);

  // volume 0..1; a looping voice plays until stopped.
  virtual Voice Play(const AudioClip& clip, float volume, bool loop, bool music) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void Pause(Voice voice) = 0;
  virtual void Resume(Voice voice) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
};

class HeadlessAudioOutput : public AudioOutput {
 public:
  enum class State { Playing, Paused, Stopped };
  struct PlayRecord {
    std::string clip;
    float time = 0.f;  // the world's real time at the play
    float volume = 0.f;
    bool loop = false;
    bool music = false;
    Voice voice = 0;
  };
  static constexpr size_t kMaxRecords = 10000;  // oldest dropped first

  explicit HeadlessAudioOutput(World* world = nullptr) : world_(world) {}
  // Sets a fresh one as the world's output and returns it.
  static HeadlessAudioOutput& Install(World& world);

  Voice Play(const AudioClip& clip, float volume, bool loop, bool music) override;
  void Stop(Voice voice) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;

  const std::deque<PlayRecord>& Plays() const { return plays_; }
  int PlayCount(std::string_view clip) const;
  // State of a voice as the calls left it: Stopped for one never made, stopped, or music replaced by
  // the next music. Voices are not timed here: one that ran out keeps its last state.
  State VoiceState(Voice voice) const;
  float VoiceVolume(Voice voice) const;
  void Clear() { plays_.clear(); }

 private:
  struct VoiceInfo {
    State state = State::Playing;
    float volume = 0.f;
    bool music = false;
  };
  World* world_;
  Voice next_ = 1;
  Voice music_ = 0;  // the music voice playing or paused, 0: none
  std::deque<PlayRecord> plays_;
  std::map<Voice, VoiceInfo> voices_;
};

}  // namespace eng
