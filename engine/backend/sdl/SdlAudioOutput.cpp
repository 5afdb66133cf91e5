#include "sdl/SdlAudioOutput.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"
#include "scene/World.h"
#include "sdl/Audio.h"

namespace eng::sdl {
namespace {

float Unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

int MixLevel(float v) {
  return static_cast<int>(std::lround(Unit(v) * MIX_MAX_VOLUME));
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
  auto owner = owners_.find(it->second.channel);
  if (owner == owners_.end() || owner->second != voice) return nullptr;
  // Mix_Playing counts paused channels too; a finished one reads 0.
  if (Mix_Playing(it->second.channel) == 0) return nullptr;
  return &it->second;
}

void SdlAudioOutput::Prune() {
  std::erase_if(voices_, [this](const auto& e) { return Live(e.first) == nullptr; });
  std::erase_if(owners_, [this](const auto& e) { return voices_.count(e.second) == 0; });
}

void SdlAudioOutput::ApplyPause(const VoiceInfo& v) const {
  if (v.paused || appPaused_) {
    Mix_Pause(v.channel);
  } else {
    Mix_Resume(v.channel);
  }
}

AudioOutput::Voice SdlAudioOutput::Play(const AudioClip& clip, float volume, bool loop, bool music) {
  const Voice voice = next_++;
  if (!audio_) return voice;
  Prune();
  VoiceInfo info;
  info.music = music;
  info.volume = Unit(volume);
  if (music) {
    audio_->SetMusicVolume(info.volume);
    if (audio_->PlayMusic(loop, clip.name)) info.channel = Audio::kMusicChannel;
  } else {
    info.channel = audio_->Play(clip.name, info.volume, loop);
  }
  if (info.channel >= 0) {
    owners_[info.channel] = voice;  // a voice that had the channel before loses it
    voices_[voice] = info;
    if (appPaused_) ApplyPause(info);
  }
  return voice;
}

void SdlAudioOutput::Stop(Voice voice) {
  if (const VoiceInfo* v = Live(voice)) Mix_HaltChannel(v->channel);
  voices_.erase(voice);
}

void SdlAudioOutput::Pause(Voice voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Live(voice)) return;
  it->second.paused = true;
  ApplyPause(it->second);
}

void SdlAudioOutput::Resume(Voice voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Live(voice)) return;
  it->second.paused = false;
  ApplyPause(it->second);
}

void SdlAudioOutput::SetVolume(Voice voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Live(voice)) return;
  it->second.volume = Unit(volume);
  if (it->second.music) {
    audio_->SetMusicVolume(it->second.volume);
  } else {
    Mix_Volume(it->second.channel, MixLevel(it->second.volume * audio_->EffectsVolume()));
  }
}

void SdlAudioOutput::SetAppPaused(bool paused) {
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  Prune();
  for (const auto& entry : voices_) ApplyPause(entry.second);
}

bool SdlAudioOutput::IsAudible(Voice voice) const {
  const VoiceInfo* v = Live(voice);
  return v != nullptr && Mix_Paused(v->channel) == 0;
}

int SdlAudioOutput::ChannelOf(Voice voice) const {
  const VoiceInfo* v = Live(voice);
  return v ? v->channel : -1;
}

}  // namespace eng::sdl
