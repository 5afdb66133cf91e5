#pragma once
// The game's sound clips, synthesised in memory at start: no files, no downloads.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng::sdl {

constexpr int kSynthRate = 44100;  // samples per second
constexpr int kSynthChannels = 2;  // interleaved stereo

// Every clip by resource path ("Audio/Merge Success", ..., "Audio/Music"), as interleaved stereo
// 16-bit PCM at kSynthRate. Deterministic: the same bytes on every run. "Audio/Music" loops seamlessly.
std::map<std::string, std::vector<std::int16_t>> SynthesiseClips();

}  // namespace eng::sdl
