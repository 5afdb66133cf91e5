#include "sdl/Audio.h"

#include <SDL.h>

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

constexpr int kEffectsGroup = 1;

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

// The device's callback: it runs on SDL's audio thread, under the device's lock.
void Fill(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Mix(reinterpret_cast<std::int16_t*>(stream),
             static_cast<std::size_t>(len) / (sizeof(std::int16_t) * Mixer::kOutputChannels));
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
  SDL_AudioSpec want{};
  want.freq = synth::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = synth::kChannels;
  want.samples = 1024;
  want.callback = &Fill;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our format to the hardware's, so the mixer always writes ours.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log(std::string("Audio: no sound device (") + SDL_GetError() + "); the game stays silent");
    return;
  }
  open_ = true;
  for (int channel = kMusicChannel + 1; channel < kChannels; ++channel)
    mixer_.SetGroup(channel, kEffectsGroup);
  SetMusicVolume(musicVolume_);
  SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
  if (open_) SDL_CloseAudioDevice(device_);  // the callback has stopped when this returns
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Holds the device's lock (the callback does not run) for a scope; nothing without a device.
class Audio::Lock {
 public:
  explicit Lock(const Audio& audio) : device_(audio.open_ ? audio.device_ : 0) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

int Audio::LevelOf(float volume) {
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * kMaxLevel));
}

void Audio::Halt(int channel) {
  const Lock lock(*this);
  if (open_) mixer_.Halt(channel);
}

void Audio::Pause(int channel) {
  const Lock lock(*this);
  if (open_) mixer_.Pause(channel);
}

void Audio::Resume(int channel) {
  const Lock lock(*this);
  if (open_) mixer_.Resume(channel);
}

void Audio::SetLevel(int channel, int level) {
  const Lock lock(*this);
  if (open_) mixer_.SetVolume(channel, level);
}

int Audio::Level(int channel) const {
  const Lock lock(*this);
  return open_ ? mixer_.Volume(channel) : 0;
}

bool Audio::IsPlaying(int channel) const {
  const Lock lock(*this);
  return open_ && mixer_.IsPlaying(channel);
}

bool Audio::IsPaused(int channel) const {
  const Lock lock(*this);
  return open_ && mixer_.IsPaused(channel);
}

int Audio::PlayingCount() const {
  const Lock lock(*this);
  return open_ ? mixer_.PlayingCount() : 0;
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

const std::vector<std::int16_t>* Audio::Samples(const std::string& name) const {
  if (!open_) return nullptr;
  auto recipe = recipes_.find(name);
  return recipe == recipes_.end() ? nullptr : Cache().Ready(recipe->second.get());
}

int Audio::Play(const std::string& clipName, float volume, bool loop) {
  if (!Known(clipName)) return -1;
  const std::vector<std::int16_t>* pcm = Samples(clipName);
  if (pcm == nullptr) return -1;
  // At level 0 it still plays, silently, so that a later volume change is heard.
  const int level = LevelOf(volume * effectsVolume_);
  const Lock lock(*this);
  int channel = mixer_.GroupAvailable(kEffectsGroup);
  if (channel < 0) channel = mixer_.GroupOldest(kEffectsGroup);  // all busy: the oldest effect gives way
  if (channel < 0) return -1;
  // The channel's volume is set before it starts, so no sample plays at a stale level.
  mixer_.SetVolume(channel, level);
  return mixer_.Play(channel, pcm->data(), pcm->size() / synth::kChannels, loop) ? channel : -1;
}

bool Audio::PlayMusic(bool loop, const std::string& clipName) {
  if (!Known(clipName)) return false;
  const std::vector<std::int16_t>* pcm = Samples(clipName);
  if (pcm == nullptr) return false;
  const Lock lock(*this);
  mixer_.SetVolume(kMusicChannel, LevelOf(musicVolume_));
  return mixer_.Play(kMusicChannel, pcm->data(), pcm->size() / synth::kChannels, loop);
}

void Audio::StopMusic() {
  Halt(kMusicChannel);
}

bool Audio::IsMusicPlaying() const {
  return IsPlaying(kMusicChannel);
}

void Audio::SetMusicVolume(float volume) {
  musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  SetLevel(kMusicChannel, LevelOf(musicVolume_));
}

void Audio::SetEffectsVolume(float volume) {
  effectsVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

}  // namespace eng::sdl
