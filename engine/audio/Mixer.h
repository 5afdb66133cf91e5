#pragma once
// A channel mixer for interleaved stereo 16-bit clips: a fixed set of channels, each playing one clip
// once or looping, at its own volume, pausable; channels can be put in groups, from which a free
// channel or the one playing longest is found. Mixing sums every playing channel at its volume and
// clips the sum to the output's range, 16-bit or float.
//
// No locking of its own: the audio device's lock guards it. Mix allocates nothing, so the device's
// callback may call it; every buffer is made by the constructor.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Mixer {
 public:
  static constexpr int kMaxVolume = 128;
  static constexpr int kOutputChannels = 2;  // interleaved stereo, in and out

  explicit Mixer(int channels);

  int Channels() const { return static_cast<int>(channels_.size()); }

  // Starts `frames` stereo frames at `samples` (not copied: they must outlive the play) on `channel`
  // from the beginning, unpaused, once or looping until halted; what played there before stops. False
  // (and nothing plays) for a channel out of range or an empty clip.
  bool Play(int channel, const std::int16_t* samples, std::size_t frames, bool loop);
  // Stops a channel, or every channel for -1.
  void Halt(int channel);
  void Pause(int channel);
  void Resume(int channel);
  // 0..kMaxVolume, clamped; kept across plays. Volume of a channel out of range reads 0.
  void SetVolume(int channel, int volume);
  int Volume(int channel) const;

  // Playing counts a paused channel too; a finished or halted one is not.
  bool IsPlaying(int channel) const;
  bool IsPaused(int channel) const;
  int PlayingCount() const;

  void SetGroup(int channel, int group);
  // The first channel of `group` that plays nothing, or -1.
  int GroupAvailable(int group) const;
  // The channel of `group` whose sound started first among those playing, or -1.
  int GroupOldest(int group) const;

  // Mixes the next `frames` stereo frames into `out` (overwritten), moving every unpaused channel on.
  void Mix(std::int16_t* out, std::size_t frames);
  void Mix(float* out, std::size_t frames);

 private:
  struct Channel {
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    std::size_t position = 0;  // the next frame to play
    bool playing = false;
    bool loop = false;
    bool paused = false;
    int volume = kMaxVolume;
    int group = -1;
    std::uint64_t started = 0;  // play order, for GroupOldest
  };
  static constexpr std::size_t kBlockFrames = 1024;

  bool Valid(int channel) const { return channel >= 0 && channel < Channels(); }
  // Sums the next `frames` (at most kBlockFrames) into sum_, in 16-bit sample units.
  void MixBlock(std::size_t frames);

  std::vector<Channel> channels_;
  std::vector<std::int32_t> sum_;  // one block, interleaved
  std::uint64_t plays_ = 0;
};

}  // namespace eng
