/*
 * Finds or installs the world's sound output, and implements the one that makes no sound. That one
 * gives out voice ids, keeps the last state and volume set for each voice, and records each play.
 * Voices and play records are separate tables, each limited to kMaxRecords, so a stopped voice
 * leaves voices_ while its record stays in plays_.
 */
#include "audio/AudioOutput.h"

#include <memory>
#include <utility>

#include "audio/AudioClip.h"
#include "scene/World.h"

namespace eng {

AudioOutput& AudioOutput::Of(World& world) {
  if (auto* o = world.GetService<AudioOutput>()) return *o;
  return HeadlessAudioOutput::Install(world);
}

HeadlessAudioOutput& HeadlessAudioOutput::Install(World& world) {
  auto made = std::make_shared<HeadlessAudioOutput>(&world);
  world.SetService<AudioOutput>(made);
  return *made;
}

AudioOutput::Voice HeadlessAudioOutput::Play(const AudioClip& clip, float volume, bool loop, bool music) {
  const Voice v = next_++;
  // The table holds only voices not stopped: a stop removes its voice, and so does the next music.
  if (music && music_) voices_.erase(std::exchange(music_, 0));
  // Effects that ran out are not told apart from playing ones; the oldest go first (ids only grow).
  while (voices_.size() >= kMaxRecords) {
    // The music voice can be the oldest, and music_ must not go on naming a voice that has left
    // the table.
    if (voices_.begin()->first == music_) music_ = 0;
    voices_.erase(voices_.begin());
  }
  voices_[v] = {State::Playing, volume, music};
  if (music) music_ = v;
  plays_.push_back({clip.name, world_ ? world_->GetTime().realTime : 0.f, volume, loop, music, v});
  // Each call adds one record, so removing one is enough to keep the limit.
  if (plays_.size() > kMaxRecords) plays_.pop_front();
  return v;
}

void HeadlessAudioOutput::Stop(Voice voice) {
  if (voice == music_) music_ = 0;
  voices_.erase(voice);
}

void HeadlessAudioOutput::Pause(Voice voice) {
  // An id no longer in the table is ignored, here and in Resume and SetVolume, so a late call
  // cannot bring back a stopped voice.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.state = State::Paused;
}

void HeadlessAudioOutput::Resume(Voice voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.state = State::Playing;
}

void HeadlessAudioOutput::SetVolume(Voice voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

int HeadlessAudioOutput::PlayCount(std::string_view clip) const {
  int n = 0;
  for (auto& p : plays_)
    if (p.clip == clip) ++n;
  return n;
}

HeadlessAudioOutput::State HeadlessAudioOutput::VoiceState(Voice voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? State::Stopped : it->second.state;
}

float HeadlessAudioOutput::VoiceVolume(Voice voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : it->second.volume;
}

}  // namespace eng
