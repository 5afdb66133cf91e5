/*
 * Mixes a fixed set of channels into the caller's buffer. Play sets up a channel; both Mix
 * overloads split the request into blocks, let MixBlock sum the channels into sum_ as 32-bit
 * integers, and clip the sum only when writing it out. A paused channel keeps its place and still
 * counts as playing, while a one-shot frees its channel as its last frame is mixed. The group
 * searches rely on that playing flag.
 */
#include "audio/Mixer.h"

#include <algorithm>

namespace eng {

// A negative count is taken as 0; Valid then rejects every index and Mix writes silence.
Mixer::Mixer(int channels)
    : channels_(static_cast<std::size_t>(std::max(channels, 0))), sum_(kBlockFrames * kOutputChannels) {}

bool Mixer::Play(int channel, const std::int16_t* samples, std::size_t frames, bool loop) {
  if (!Valid(channel)) return false;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  // Cleared before the clip is checked, so an empty clip also stops what the channel was playing.
  c.playing = false;
  if (samples == nullptr || frames == 0) return false;  // a looping empty clip would never advance
  c.samples = samples;
  c.frames = frames;
  c.position = 0;
  c.loop = loop;
  c.paused = false;
  c.playing = true;
  // A counter rather than a clock, so two sounds started at the same moment still have an order.
  c.started = ++plays_;
  return true;
}

void Mixer::Halt(int channel) {
  if (channel == -1) {
    for (Channel& c : channels_) c.playing = false;
  } else if (Valid(channel)) {
    channels_[static_cast<std::size_t>(channel)].playing = false;
  }
}

void Mixer::Pause(int channel) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].paused = true;
}

void Mixer::Resume(int channel) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].paused = false;
}

void Mixer::SetVolume(int channel, int volume) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::Volume(int channel) const {
  return Valid(channel) ? channels_[static_cast<std::size_t>(channel)].volume : 0;
}

bool Mixer::IsPlaying(int channel) const {
  return Valid(channel) && channels_[static_cast<std::size_t>(channel)].playing;
}

bool Mixer::IsPaused(int channel) const {
  return IsPlaying(channel) && channels_[static_cast<std::size_t>(channel)].paused;
}

int Mixer::PlayingCount() const {
  return static_cast<int>(
      std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.playing; }));
}

void Mixer::SetGroup(int channel, int group) {
  if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].group = group;
}

int Mixer::GroupAvailable(int group) const {
  for (int i = 0; i < Channels(); ++i) {
    const Channel& c = channels_[static_cast<std::size_t>(i)];
    if (c.group == group && !c.playing) return i;
  }
  return -1;
}

int Mixer::GroupOldest(int group) const {
  int oldest = -1;
  for (int i = 0; i < Channels(); ++i) {
    const Channel& c = channels_[static_cast<std::size_t>(i)];
    if (c.group != group || !c.playing) continue;
    if (oldest < 0 || c.started < channels_[static_cast<std::size_t>(oldest)].started) oldest = i;
  }
  return oldest;
}

void Mixer::MixBlock(std::size_t frames) {
  std::fill_n(sum_.begin(), frames * kOutputChannels, 0);
  for (Channel& c : channels_) {
    if (!c.playing || c.paused) continue;
    std::size_t done = 0;
    while (done < frames && c.playing) {
      // A run ends with the block or the clip, whichever comes first. For 1024 frames from a
      // looping clip of 700 at position 600, the runs are 100, 700 and 224.
      const std::size_t run = std::min(frames - done, c.frames - c.position);
      const std::int16_t* in = c.samples + c.position * kOutputChannels;
      std::int32_t* out = sum_.data() + done * kOutputChannels;
      // Full volume needs no scaling, and volume 0 adds nothing, but the position below moves on
      // in both cases, so a silent channel keeps time.
      if (c.volume == kMaxVolume) {
        for (std::size_t i = 0; i < run * kOutputChannels; ++i) out[i] += in[i];
      } else if (c.volume > 0) {
        for (std::size_t i = 0; i < run * kOutputChannels; ++i) out[i] += in[i] * c.volume / kMaxVolume;
      }
      done += run;
      c.position += run;
      if (c.position == c.frames) {
        c.position = 0;
        // A looping clip goes on from its start within the same block; a one-shot ends the inner
        // loop here.
        c.playing = c.loop;
      }
    }
  }
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
  while (frames > 0) {
    const std::size_t block = std::min(frames, kBlockFrames);
    MixBlock(block);
    // Clipping the sum rather than each channel lets opposite samples cancel first: 30000 + 10000
    // - 15000 is written as 25000, while 30000 + 10000 alone becomes 32767.
    for (std::size_t i = 0; i < block * kOutputChannels; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum_[i], -32768, 32767));
    out += block * kOutputChannels;
    frames -= block;
  }
}

void Mixer::Mix(float* out, std::size_t frames) {
  while (frames > 0) {
    const std::size_t block = std::min(frames, kBlockFrames);
    MixBlock(block);
    for (std::size_t i = 0; i < block * kOutputChannels; ++i)
      out[i] = std::clamp(static_cast<float>(sum_[i]) / 32768.f, -1.f, 1.f);
    out += block * kOutputChannels;
    frames -= block;
  }
}

}  // namespace eng
