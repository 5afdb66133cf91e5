#pragma once
// The game's sounds, each a recipe for the synthesiser: its length (the clip's length headless and in a
// window alike) and what it plays. "Audio/Music" loops seamlessly.
#include <map>
#include <memory>
#include <string>

#include "audio/Synth.h"

namespace eng {
class World;
}

namespace game {

using SoundList = std::map<std::string, std::shared_ptr<const eng::synth::SoundRecipe>>;

// Every sound by resource path ("Audio/Merge Success", ..., "Audio/Music"); made once per process.
const SoundList& SoundRecipes();
// Declares every sound on the world's clip catalogue, with its recipe.
void RegisterSoundCatalogue(eng::World& world);
// Every button click plays "Audio/Click" (but for silent buttons, with sounds of their own), while
// sound effects are on: the game values' switch, or the stored setting before they exist.
void InstallClickSound(eng::World& world);
}  // namespace game
