#include "sdl/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <utility>

namespace eng::sdl {
namespace {

constexpr int kChannels = 16;
constexpr int kEffectsGroup = 1;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// A RIFF WAV file in memory, so SDL_mixer converts the clip to whatever format the device took.
std::vector<std::uint8_t> Wav(const std::vector<std::int16_t>& pcm) {
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, synth::kChannels);
  Put32(out, synth::kRate);
  Put32(out, synth::kRate * synth::kChannels * 2);
  Put16(out, synth::kChannels * 2);
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (std::int16_t s : pcm) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// A recipe's samples, rendered on first use and kept for the process (with the recipe, so that its
// address names no other recipe later): every Audio of a run shares them.
struct RenderCache {
  struct Entry {
    std::shared_ptr<const synth::SoundRecipe> recipe;
    std::vector<std::int16_t> pcm;
  };
  std::mutex mutex;
  std::map<const synth::SoundRecipe*, Entry> entries;
};
RenderCache& Cache() {
  static RenderCache cache;
  return cache;
}

const std::vector<std::int16_t>& Rendered(const std::shared_ptr<const synth::SoundRecipe>& recipe) {
  RenderCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.entries.find(recipe.get());
  if (it == cache.entries.end())
    it = cache.entries.emplace(recipe.get(), RenderCache::Entry{recipe, synth::Render(*recipe)}).first;
  return it->second.pcm;
}

int MixVolume(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

void PrerenderClips(const Audio::Recipes& clips) {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the clips are rendered when the device opens.
  (void)clips;
  return;
#else
  // One worker per process at most; its future joins it at exit if no Audio ever asked (the cache it
  // fills is made first, so it outlives the worker).
  Cache();
  static std::mutex mutex;
  static std::future<void> worker;
  const std::lock_guard<std::mutex> lock(mutex);
  if (worker.valid()) return;
  worker = std::async(std::launch::async, [clips] {
    for (const auto& entry : clips)
      if (entry.second) Rendered(entry.second);
  });
#endif
}

Audio::Audio(const Recipes& clips, LogFn log) : log_(std::move(log)) {
  for (const auto& [name, recipe] : clips)
    if (recipe) pcm_[name] = &Rendered(recipe);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game stays silent");
    return;
  }
  sdlAudio_ = true;
  if (Mix_OpenAudio(synth::kRate, AUDIO_S16SYS, synth::kChannels, 1024) != 0) {
    Log(std::string("Audio: no sound device (") + Mix_GetError() + "); the game stays silent");
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);
  Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kEffectsGroup);
  for (const auto& [name, pcm] : pcm_) {
    const std::vector<std::uint8_t> wav = Wav(*pcm);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) {
      Log("Audio: cannot load clip '" + name + "': " + Mix_GetError());
      continue;
    }
    chunks_[name] = chunk;
  }
  SetMusicVolume(musicVolume_);
}

Audio::~Audio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    Mix_CloseAudio();
  }
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::Log(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    SDL_Log("%s", line.c_str());
  }
}

std::vector<std::string> Audio::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& entry : pcm_) names.push_back(entry.first);
  return names;
}

const std::vector<std::int16_t>& Audio::Pcm(const std::string& name) const {
  static const std::vector<std::int16_t> kNone;
  auto it = pcm_.find(name);
  return it == pcm_.end() ? kNone : *it->second;
}

int Audio::Play(const std::string& clipName, float volume, bool loop) {
  if (!HasClip(clipName)) {
    if (unknownLogged_.insert(clipName).second) Log("Audio: no clip named '" + clipName + "'");
    return -1;
  }
  if (!open_) return -1;
  auto it = chunks_.find(clipName);
  const int level = MixVolume(volume * effectsVolume_);
  // At level 0 it still plays, silently, so that a later volume change is heard.
  if (it == chunks_.end()) return -1;
  int channel = Mix_GroupAvailable(kEffectsGroup);
  if (channel < 0) {
    // All busy: the oldest effect gives way.
    channel = Mix_GroupOldest(kEffectsGroup);
    if (channel < 0) return -1;
    Mix_HaltChannel(channel);
  }
  // The channel's volume is set before it starts, so no sample plays at a stale level.
  Mix_Volume(channel, level);
  return Mix_PlayChannel(channel, it->second, loop ? -1 : 0);
}

bool Audio::PlayMusic(bool loop, const std::string& clipName) {
  if (!HasClip(clipName)) {
    if (unknownLogged_.insert(clipName).second) Log("Audio: no clip named '" + clipName + "'");
    return false;
  }
  if (!open_) return false;
  auto it = chunks_.find(clipName);
  if (it == chunks_.end()) return false;
  Mix_HaltChannel(kMusicChannel);
  Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
  return Mix_PlayChannel(kMusicChannel, it->second, loop ? -1 : 0) >= 0;
}

void Audio::StopMusic() {
  if (open_) Mix_HaltChannel(kMusicChannel);
}

bool Audio::IsMusicPlaying() const {
  return open_ && Mix_Playing(kMusicChannel) != 0;
}

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  if (open_) Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
}

void Audio::SetEffectsVolume(float volume) {
  effectsVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

}  // namespace eng::sdl
