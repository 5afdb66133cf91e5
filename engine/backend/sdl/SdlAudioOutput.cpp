/*
 * Hands out a numbered voice for each sound asked for and ties it to a channel of the mixer. Two
 * maps carry the state: voices_ holds what was asked of a voice, owners_ which voice last started
 * on a channel, and a voice is live only while both agree and the channel still plays. A looping
 * voice whose clip is unfinished has just the clip's name, and no channel, until Pump starts it
 * through Start. Once Close has run, audio_ is null and both maps stay empty, so later calls find
 * nothing to act on.
 */
#include "sdl/SdlAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"
#include "scene/World.h"
#include "sdl/Audio.h"

namespace eng::sdl {
namespace {

// NaN and the infinities become 0, so an infinite volume is silence, not full volume; 1.5 becomes
// 1.
float Unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(World& world, LogFn log)
    : audio_(std::make_unique<Audio>(AudioClips::Of(world).Recipes(), std::move(log))) {}

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

std::shared_ptr<SdlAudioOutput> SdlAudioOutput::Install(World& world, LogFn log) {
  auto out = std::make_shared<SdlAudioOutput>(world, std::move(log));
  world.SetService<AudioOutput>(out);
  return out;
}

void SdlAudioOutput::Close() {
  audio_.reset();
  voices_.clear();
  owners_.clear();
}

bool SdlAudioOutput::IsOpen() const {
  return audio_ && audio_->IsOpen();
}

const SdlAudioOutput::VoiceInfo* SdlAudioOutput::Live(Voice voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.channel < 0 || !IsOpen()) return nullptr;
  // Channels are reused: if voice 3 ends on channel 2 and voice 7 starts there, owners_[2] is 7,
  // so a late Stop(3) finds no live voice and leaves 7 playing.
  auto owner = owners_.find(it->second.channel);
  if (owner == owners_.end() || owner->second != voice) return nullptr;
  // A paused channel counts as playing; a finished one does not.
  if (!audio_->IsPlaying(it->second.channel)) return nullptr;
  return &it->second;
}

SdlAudioOutput::VoiceInfo* SdlAudioOutput::Held(Voice voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  if (!it->second.waitsFor.empty()) return &it->second;
  return Live(voice) != nullptr ? &it->second : nullptr;
}

void SdlAudioOutput::Prune() {
  std::erase_if(voices_,
                [this](const auto& e) { return e.second.waitsFor.empty() && Live(e.first) == nullptr; });
  std::erase_if(owners_, [this](const auto& e) { return voices_.count(e.second) == 0; });
}

void SdlAudioOutput::ApplyPause(const VoiceInfo& v) const {
  if (v.channel < 0) return;
  // The game's pause and the app's are separate flags, and the channel runs only when both are
  // off: a Resume in the background clears the first, but the sound stays held until the app
  // returns.
  if (v.paused || appPaused_) {
    audio_->Pause(v.channel);
  } else {
    audio_->Resume(v.channel);
  }
}

bool SdlAudioOutput::Start(Voice voice, VoiceInfo& info, const std::string& clip, bool loop) {
  info.waitsFor.clear();
  info.channel = -1;
  if (info.music) {
    audio_->SetMusicVolume(info.volume);
    if (audio_->PlayMusic(loop, clip)) info.channel = Audio::kMusicChannel;
  } else {
    info.channel = audio_->Play(clip, info.volume, loop);
  }
  if (info.channel < 0) return false;
  owners_[info.channel] = voice;  // a voice that had the channel before loses it
  // Catches a voice paused while it waited for its clip: Pause could only set the flag then, as
  // there was no channel.
  if (info.paused || appPaused_) ApplyPause(info);
  return true;
}

AudioOutput::Voice SdlAudioOutput::Play(const AudioClip& clip, float volume, bool loop, bool music) {
  const Voice voice = next_++;
  if (!audio_) return voice;
  Pump();
  Prune();
  VoiceInfo info;
  info.music = music;
  info.volume = Unit(volume);
  // Music replaces the last music, also one still waiting for its clip.
  if (music)
    std::erase_if(voices_, [](const auto& e) { return e.second.music && !e.second.waitsFor.empty(); });
  if (audio_->IsOpen() && audio_->HasClip(clip.name) && !audio_->IsReady(clip.name)) {
    // The old music ends now although the new clip is not ready, so there is a silence between
    // them.
    if (music) audio_->StopMusic();
    if (loop) {
      info.waitsFor = clip.name;
      voices_[voice] = info;
    }
    return voice;  // a one-shot that is not ready is skipped: it would sound late
  }
  if (Start(voice, info, clip.name, loop)) voices_[voice] = info;
  return voice;
}

void SdlAudioOutput::Pump() {
  if (!audio_) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    VoiceInfo& info = it->second;
    // The name is copied below because Start takes it by reference and clears waitsFor before
    // using it.
    if (info.waitsFor.empty() || !audio_->IsReady(info.waitsFor)) {
      ++it;
    } else if (const std::string clip = info.waitsFor; Start(it->first, info, clip, true)) {
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

void SdlAudioOutput::WaitForClips() {
  if (!audio_) return;
  audio_->WaitForClips();
  Pump();
}

void SdlAudioOutput::Stop(Voice voice) {
  if (const VoiceInfo* v = Live(voice)) audio_->Halt(v->channel);
  // This also cancels a waiting voice: with its entry gone, Pump has nothing to start.
  voices_.erase(voice);
}

void SdlAudioOutput::Pause(Voice voice) {
  if (VoiceInfo* v = Held(voice)) {
    v->paused = true;
    ApplyPause(*v);
  }
}

void SdlAudioOutput::Resume(Voice voice) {
  if (VoiceInfo* v = Held(voice)) {
    v->paused = false;
    ApplyPause(*v);
  }
}

void SdlAudioOutput::SetVolume(Voice voice, float volume) {
  VoiceInfo* v = Held(voice);
  if (v == nullptr) return;
  v->volume = Unit(volume);
  if (v->channel < 0) return;  // taken when it starts
  if (v->music) {
    audio_->SetMusicVolume(v->volume);
  } else {
    audio_->SetLevel(v->channel, Audio::LevelOf(v->volume * audio_->EffectsVolume()));
  }
}

void SdlAudioOutput::SetAppPaused(bool paused) {
  if (appPaused_ == paused) return;
  // Set before the loop, since ApplyPause reads it; voices that start later see it in Start.
  appPaused_ = paused;
  Prune();
  for (const auto& entry : voices_) ApplyPause(entry.second);
}

bool SdlAudioOutput::IsAudible(Voice voice) const {
  const VoiceInfo* v = Live(voice);
  return v != nullptr && !audio_->IsPaused(v->channel);
}

int SdlAudioOutput::ChannelOf(Voice voice) const {
  const VoiceInfo* v = Live(voice);
  return v ? v->channel : -1;
}

}  // namespace eng::sdl
