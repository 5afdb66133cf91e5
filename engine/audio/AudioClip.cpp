/*
 * Keeps one shared clip object per path in a catalogue that lives as a service of the world.
 * Lookups and declarations may come in either order: a lookup of an undeclared path stores a
 * placeholder, and a later declaration fills in that same object, so pointers handed out earlier
 * see the new length and recipe.
 */
#include "audio/AudioClip.h"

#include <cmath>

#include "app/Log.h"
#include "scene/World.h"

namespace eng {

AudioClips& AudioClips::Of(World& world) {
  if (auto* c = world.GetService<AudioClips>()) return *c;
  auto made = std::make_shared<AudioClips>(&world.GetLog());
  world.SetService<AudioClips>(made);
  return *made;
}

std::shared_ptr<AudioClip> AudioClips::Load(World& world, std::string_view path) {
  return Of(world).Get(path);
}

std::shared_ptr<AudioClip> AudioClips::Get(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (log_) log_->Warning("Audio clip not found: '" + std::string(path) + "'");
  auto clip = std::make_shared<AudioClip>(std::string(path), 0.f, false);
  // Storing the placeholder makes the next Get of this path return the same object, with no second
  // warning.
  clips_.emplace(std::string(path), clip);
  return clip;
}

void AudioClips::Register(std::string path, float lengthSeconds) {
  if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.f) {
    if (log_) log_->Warning("Audio clip '" + path + "' has a bad length; taken as 0");
    lengthSeconds = 0.f;
  }
  auto& slot = clips_[path];
  if (!slot) slot = std::make_shared<AudioClip>(path, 0.f, false);
  slot->length = lengthSeconds;
  slot->known = true;
  // A recipe from an earlier declaration must not stay beside a length it did not set.
  slot->recipe = nullptr;
}

void AudioClips::Register(std::string path, std::shared_ptr<const synth::SoundRecipe> recipe) {
  if (!recipe) {
    Register(std::move(path), 0.f);
    return;
  }
  const auto frames = static_cast<double>(synth::FrameCount(recipe->seconds));
  // This call clears the recipe, so the recipe is set after it; path is copied because the next
  // line still needs it.
  Register(path, static_cast<float>(frames / synth::kRate));
  clips_[path]->recipe = std::move(recipe);
}

std::map<std::string, std::shared_ptr<const synth::SoundRecipe>> AudioClips::Recipes() const {
  std::map<std::string, std::shared_ptr<const synth::SoundRecipe>> out;
  for (auto& [name, clip] : clips_)
    if (clip->known && clip->recipe) out.emplace(name, clip->recipe);
  return out;
}

bool AudioClips::Has(std::string_view path) const {
  auto it = clips_.find(path);
  return it != clips_.end() && it->second->known;
}

std::vector<std::string> AudioClips::Names() const {
  std::vector<std::string> out;
  for (auto& [name, clip] : clips_)
    if (clip->known) out.push_back(name);
  return out;
}

}  // namespace eng
