#pragma once
// Sound synthesis: notes of simple voices mixed into a stereo track, rendered to 16-bit PCM. A game
// writes its sounds as recipes (a length and what to play in it); a backend renders them. Deterministic:
// a recipe gives the same samples on every run. No device, no files.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng::synth {

inline constexpr int kRate = 44100;  // samples per second
inline constexpr int kChannels = 2;  // interleaved stereo

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Adsr {
  float attack = 0.005f;  // s
  float decay = 0.1f;     // s, exponential-like towards sustain
  float sustain = 0.6f;   // level
  float release = 0.08f;  // s
};

// One note's voice. Frequency glides exponentially from freq to freqEnd over `glide` seconds.
struct Voice {
  Wave wave = Wave::Sine;
  float freq = 440.f;
  float freqEnd = 0.f;  // 0: no glide
  float glide = 0.f;    // 0: over the whole gate
  Adsr env;
  float gain = 0.5f;
  float pan = 0.f;       // -1 left .. 1 right
  float lowpass = 0.f;   // Hz, 0: off
  float highpass = 0.f;  // Hz, 0: off
  float vibratoHz = 0.f;
  float vibratoCents = 0.f;
  float vibratoDelay = 0.f;  // s before the vibrato fades in
};

// The frames of a track `seconds` long.
std::size_t FrameCount(float seconds);

// A stereo float buffer. A looping buffer wraps note tails around to its start, so the loop is seamless;
// a one-shot cuts them at its end.
class Track {
 public:
  Track(float seconds, bool loop);

  // Adds a note from `start` held for `gate` seconds, then its release. `seed` feeds a noise voice.
  void Play(float start, float gate, const Voice& v, std::uint32_t seed = 1);
  // Once `*stop` is true, notes are no longer added (a render nobody waits for any more ends early).
  void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
  // Softens the very start and end of one-shots, scales to `peak` of full scale, converts to 16 bits.
  std::vector<std::int16_t> Finish(float peak) const;

 private:
  std::size_t frames_;
  bool loop_;
  const std::atomic<bool>* stop_ = nullptr;
  std::vector<float> data_;
};

// The frequency of a MIDI note (69 = A4 = 440 Hz).
float Note(int midi);
// Named notes (MIDI numbers) of the fourth octave, and a note `octaves` higher.
enum : int { C4 = 60, D4 = 62, Eb4 = 63, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71 };
constexpr int Up(int note, int octaves) {
  return note + 12 * octaves;
}

// A sound as a game declares it: its length (exactly the clip's length everywhere), whether it loops,
// its peak level, and what it plays.
struct SoundRecipe {
  float seconds = 0.f;
  bool loop = false;
  float peak = 0.8f;
  std::function<void(Track&)> compose;
};

// The recipe's samples: FrameCount(seconds) interleaved stereo frames at kRate. Once `*stop` is true the
// render ends early, with samples that are incomplete.
std::vector<std::int16_t> Render(const SoundRecipe& recipe, const std::atomic<bool>* stop = nullptr);

}  // namespace eng::synth
