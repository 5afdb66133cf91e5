#pragma once
// Sound clips by resource path ("Audio/Merge Success"). The game declares the clips it ships with
// Register: with a synthesiser recipe, which fixes the clip's length (in frames, as the backend renders
// it) and lets a backend with a device render it; or with a length alone. Load returns the one clip
// object of a path, so clips compare by pointer. A path nobody declared still gives a clip (length 0,
// known false) and one log line: a backend that lacks it stays silent.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Synth.h"

namespace eng {

class Log;
class World;

class AudioClip {
 public:
  AudioClip(std::string clipName, float lengthSeconds, bool isKnown)
      : name(std::move(clipName)), length(lengthSeconds), known(isKnown) {}
  std::string name;                                  // resource path
  float length = 0.f;                                // seconds
  bool known = false;                                // declared in the catalogue
  std::shared_ptr<const synth::SoundRecipe> recipe;  // what a backend renders; null when declared by length
};

class AudioClips {
 public:
  explicit AudioClips(Log* log = nullptr) : log_(log) {}
  // The world's catalogue, made empty on first use.
  static AudioClips& Of(World& world);
  // Of(world).Get(path).
  static std::shared_ptr<AudioClip> Load(World& world, std::string_view path);

  std::shared_ptr<AudioClip> Get(std::string_view path);
  // Declares a clip; one already handed out keeps its object and takes the length. A negative or
  // non-finite length becomes 0 with a log line.
  void Register(std::string path, float lengthSeconds);
  // Declares a clip made by `recipe`: its length is the rendered length, FrameCount(seconds) / kRate.
  void Register(std::string path, std::shared_ptr<const synth::SoundRecipe> recipe);
  // The declared clips that have a recipe, by path.
  std::map<std::string, std::shared_ptr<const synth::SoundRecipe>> Recipes() const;
  bool Has(std::string_view path) const;   // declared
  std::vector<std::string> Names() const;  // declared, sorted

 private:
  Log* log_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace eng
