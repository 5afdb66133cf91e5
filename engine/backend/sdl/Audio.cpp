#include "sdl/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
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

// Every recipe's samples, rendered once and kept for the process (with the recipe, so that its address
// names no other recipe later): every Audio of a run shares them. An entry is made when a thread claims
// the recipe's rendering and is ready once the samples are in.
class RenderCache {
 public:
  using RecipePtr = std::shared_ptr<const synth::SoundRecipe>;

  // The samples if rendered, else null; never blocks.
  const std::vector<std::int16_t>* Ready(const synth::SoundRecipe* recipe) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(recipe);
    return it != entries_.end() && it->second.ready ? &it->second.pcm : nullptr;
  }

  // The samples, rendered here when nobody has claimed them, else waited for.
  const std::vector<std::int16_t>& Rendered(const RecipePtr& recipe) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto claim = entries_.try_emplace(recipe.get());
    Entry& entry = claim.first->second;
    if (claim.second) {
      entry.recipe = recipe;
      lock.unlock();
      Render(entry);
      return entry.pcm;
    }
    done_.wait(lock, [&entry] { return entry.ready; });
    return entry.pcm;
  }

  // Claims the recipes nobody claimed and renders them on a worker, shortest first.
  void RenderOnWorker(const std::vector<RecipePtr>& recipes) {
    std::vector<Entry*> mine;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const RecipePtr& recipe : recipes) {
        if (!recipe) continue;
        auto [it, claimed] = entries_.try_emplace(recipe.get());
        if (!claimed) continue;
        it->second.recipe = recipe;
        mine.push_back(&it->second);
      }
      if (mine.empty()) return;
      std::stable_sort(mine.begin(), mine.end(), [](const Entry* a, const Entry* b) {
        return a->recipe->seconds < b->recipe->seconds;
      });
      workers_.emplace_back([this, mine] {
        for (Entry* entry : mine) Render(*entry);
      });
    }
  }

  // At exit a worker stops at its next note (the samples it was making are never used) and is joined.
  ~RenderCache() {
    stop_ = true;
    for (std::thread& worker : workers_) worker.join();
  }

 private:
  struct Entry {
    RecipePtr recipe;
    std::vector<std::int16_t> pcm;
    bool ready = false;
  };

  void Render(Entry& entry) {
    std::vector<std::int16_t> pcm = synth::Render(*entry.recipe, &stop_);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      entry.pcm = std::move(pcm);
      entry.ready = true;
    }
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::atomic<bool> stop_{false};
  std::map<const synth::SoundRecipe*, Entry> entries_;  // nodes stay put: workers hold their entries
  std::vector<std::thread> workers_;                    // last, so joined before the rest goes
};

RenderCache& Cache() {
  static RenderCache cache;
  return cache;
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
#else
  std::vector<std::shared_ptr<const synth::SoundRecipe> > recipes;
  for (const auto& entry : clips) recipes.push_back(entry.second);
  Cache().RenderOnWorker(recipes);
#endif
}

Audio::Audio(const Recipes& clips, LogFn log) : log_(std::move(log)) {
  for (const auto& [name, recipe] : clips)
    if (recipe) recipes_[name] = recipe;
#ifdef __EMSCRIPTEN__
  for (const auto& entry : recipes_) Cache().Rendered(entry.second);
#else
  PrerenderClips(recipes_);
#endif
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
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  rawChunks_ = Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == synth::kRate &&
               format == AUDIO_S16SYS && channels == synth::kChannels;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);
  Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kEffectsGroup);
  SetMusicVolume(musicVolume_);
}

Audio::~Audio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_)
      if (entry.second != nullptr) Mix_FreeChunk(entry.second);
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

bool Audio::IsReady(const std::string& name) const {
  auto it = recipes_.find(name);
  return it != recipes_.end() && Cache().Ready(it->second.get()) != nullptr;
}

void Audio::WaitForClips() const {
  for (const auto& entry : recipes_) Cache().Rendered(entry.second);
}

std::vector<std::string> Audio::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& entry : recipes_) names.push_back(entry.first);
  return names;
}

const std::vector<std::int16_t>& Audio::Pcm(const std::string& name) const {
  static const std::vector<std::int16_t> kNone;
  auto it = recipes_.find(name);
  return it == recipes_.end() ? kNone : Cache().Rendered(it->second);
}

bool Audio::Known(const std::string& name) {
  if (HasClip(name)) return true;
  if (unknownLogged_.insert(name).second) Log("Audio: no clip named '" + name + "'");
  return false;
}

Mix_Chunk* Audio::Chunk(const std::string& name) {
  if (!open_) return nullptr;
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
  auto recipe = recipes_.find(name);
  const std::vector<std::int16_t>* pcm =
      recipe == recipes_.end() ? nullptr : Cache().Ready(recipe->second.get());
  if (pcm == nullptr) return nullptr;
  Mix_Chunk* chunk = nullptr;
  if (rawChunks_) {
    // The mixer only reads a chunk's samples; these are the process's own, so the chunk holds no copy.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->data()));
    chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm->size() * sizeof(std::int16_t)));
  } else {
    const std::vector<std::uint8_t> wav = Wav(*pcm);  // SDL_mixer converts it to the device's format
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  }
  if (chunk == nullptr) Log("Audio: cannot load clip '" + name + "': " + Mix_GetError());
  chunks_[name] = chunk;  // a clip that cannot load is tried once
  return chunk;
}

int Audio::Play(const std::string& clipName, float volume, bool loop) {
  if (!Known(clipName)) return -1;
  Mix_Chunk* chunk = Chunk(clipName);
  if (chunk == nullptr) return -1;
  // At level 0 it still plays, silently, so that a later volume change is heard.
  const int level = MixVolume(volume * effectsVolume_);
  int channel = Mix_GroupAvailable(kEffectsGroup);
  if (channel < 0) {
    // All busy: the oldest effect gives way.
    channel = Mix_GroupOldest(kEffectsGroup);
    if (channel < 0) return -1;
    Mix_HaltChannel(channel);
  }
  // The channel's volume is set before it starts, so no sample plays at a stale level.
  Mix_Volume(channel, level);
  return Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

bool Audio::PlayMusic(bool loop, const std::string& clipName) {
  if (!Known(clipName)) return false;
  Mix_Chunk* chunk = Chunk(clipName);
  if (chunk == nullptr) return false;
  Mix_HaltChannel(kMusicChannel);
  Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
  return Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) >= 0;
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
