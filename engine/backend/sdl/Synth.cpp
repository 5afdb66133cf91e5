/*
 * Renders short sound effects and a music loop from oscillators and noise into 16-bit stereo
 * samples. The clip functions make a Track, describe notes as Voice values and mix them in with
 * Track::Play, directly or through Bell; Track::Finish then normalises the sum and converts it.
 * Because of that normalising, the gains inside a clip only set the balance between its layers,
 * while the peak given to Finish sets the level of the whole. SynthesiseClips runs the recipes and
 * stores the results under their resource paths. Noise comes from fixed seeds, so nothing varies
 * between runs.
 */
#include "sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace eng::sdl {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRate = static_cast<float>(kSynthRate);

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Play raises the level linearly to 1 over attack, then lets the distance to sustain shrink as
// exp(-3t / decay). After decay seconds about 5% of that distance is left: with sustain 0.6 the
// level is then near 0.62. Sustain 0 gives a note that dies by itself, however long the gate.
struct Adsr {
  float attack = 0.005f;  // s
  float decay = 0.1f;     // s, exponential-like towards sustain
  float sustain = 0.6f;   // level
  float release = 0.08f;  // s
};

// One synth note. Frequency glides exponentially from freq to freqEnd over `glide` seconds.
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

// Small deterministic noise source (xorshift32).
class Noise {
 public:
  // Zero is a fixed point of the shifts and xors below and would give a constant -1, so seed 0
  // becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 maps the 32-bit state onto 0..2, and the subtraction centres it on -1..1.
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t state_;
};

// Band-limiting correction at waveform steps (polyBLEP): keeps square and saw from aliasing.
float PolyBlep(float t, float dt) {
  // t is the phase (0..1) and dt the phase step of one sample, so only samples within one step of
  // the wrap are changed. With dt 0.01, phase 0.995 gives 0.25 and phase 0.005 gives -0.25: a
  // square jumping from -1 to 1 then passes through -0.75 and 0.75.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}

// Expects phase in 0..1. Only the waves that jump use dt, and only Noise advances the noise
// source.
float Oscillator(Wave wave, float phase, float dt, Noise& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.f * static_cast<float>(kPi) * phase);
    case Wave::Square: {
      float v = phase < 0.5f ? 1.f : -1.f;
      v += PolyBlep(phase, dt);
      // The square falls at half a cycle. Shifting the phase by 0.5 brings that step to the wrap,
      // and the correction is subtracted because the jump goes down.
      v -= PolyBlep(std::fmod(phase + 0.5f, 1.f), dt);
      return v * 0.7f;
    }
    case Wave::Triangle:
      // Runs from 1 at phase 0 to -1 at 0.5 and back without a jump, so it needs no correction.
      return 4.f * std::fabs(phase - 0.5f) - 1.f;
    case Wave::Saw:
      return (2.f * phase - 1.f - PolyBlep(phase, dt)) * 0.7f;
    case Wave::Noise:
      return noise.Next();
  }
  return 0.f;
}

// A stereo float buffer. A looping buffer wraps note tails around to its start, so the loop is seamless.
class Track {
 public:
  // Starts silent, with a left and a right float per frame: 0.75 s gives 33075 frames and 66150
  // floats.
  Track(float seconds, bool loop)
      : frames_(static_cast<size_t>(std::lround(seconds * kRate))), loop_(loop), data_(frames_ * 2, 0.f) {}

  // Adds one note to what the buffer already holds. It is held for gate seconds and then fades for
  // the release time. start must not be negative, since the frame index is only checked against
  // the end. seed matters only to Wave::Noise.
  void Play(float start, float gate, const Voice& v, std::uint32_t seed = 1) {
    Noise noise(seed);
    const float length = gate + v.env.release;
    const auto first = static_cast<long>(std::lround(start * kRate));
    const auto count = static_cast<long>(std::lround(length * kRate));
    const float glide = v.glide > 0.f ? v.glide : std::max(gate, 1e-3f);
    // The squares of the two gains add up to 1, so a note keeps its power wherever it is panned:
    // pan 0 gives 0.707 on both sides, pan 0.3 gives 0.592 and 0.806. This needs pan within -1..1.
    const float left = std::sqrt(0.5f * (1.f - v.pan));
    const float right = std::sqrt(0.5f * (1.f + v.pan));
    // One-pole filter coefficients. A cutoff of 700 Hz gives 1 - exp(-0.0997), about 0.095, so the
    // filter moves 9.5% of the way to its input per sample. Off is 1 for the low-pass, which
    // passes the input straight through, and 0 for the high-pass, whose step is then skipped.
    const float lpA =
        v.lowpass > 0.f ? 1.f - std::exp(-2.f * static_cast<float>(kPi) * v.lowpass / kRate) : 1.f;
    const float hpA =
        v.highpass > 0.f ? 1.f - std::exp(-2.f * static_cast<float>(kPi) * v.highpass / kRate) : 0.f;
    // Glide and decay advance by a constant factor per sample rather than a pow/exp each.
    const float glideStep = v.freqEnd > 0.f ? std::pow(v.freqEnd / v.freq, 1.f / (glide * kRate)) : 1.f;
    // After this many samples the pitch stays where the glide ended. A glide may outlast the gate,
    // and then the pitch keeps moving through the release.
    const auto glideSamples = static_cast<long>(glide * kRate);
    // The floors of 1e-4 s here and below keep an envelope time of 0 from becoming a division by
    // zero.
    const float decayStep = std::exp(-3.f / (std::max(v.env.decay, 1e-4f) * kRate));
    const float attack = std::max(v.env.attack, 1e-4f);
    const float release = std::max(v.env.release, 1e-4f);
    float phase = 0.f;
    float low = 0.f;
    float lowOfHigh = 0.f;
    float baseFreq = v.freq;
    float decayTerm = 1.f;  // exp(-3 * time since the attack / decay)
    float level = 0.f;
    // Negative means the release has not begun; a real level is not below 0 as long as sustain is
    // not.
    float releaseFrom = -1.f;
    for (long i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kRate;
      float f = baseFreq;
      if (i < glideSamples) baseFreq *= glideStep;
      if (v.vibratoHz > 0.f && t > v.vibratoDelay) {
        // The depth grows from 0 to full over the quarter second after the delay. A cent is 1/1200
        // of an octave, so 18 cents swing the frequency by about 1% each way.
        const float depth = std::min((t - v.vibratoDelay) * 4.f, 1.f) * v.vibratoCents;
        f *= std::exp2(depth / 1200.f * std::sin(2.f * static_cast<float>(kPi) * v.vibratoHz * t));
      }
      if (t < gate) {
        if (t < attack) {
          level = t / attack;
        } else {
          // The term is used before it is stepped, so the first sample after the attack has level
          // 1 and joins the ramp without a jump.
          level = v.env.sustain + (1.f - v.env.sustain) * decayTerm;
          decayTerm *= decayStep;
        }
      } else {
        // The release starts from the level actually reached, so a gate that ends during the
        // attack or decay causes no jump either.
        if (releaseFrom < 0.f) releaseFrom = level;
        const float r = (t - gate) / release;
        // Halfway through the release a quarter of the level is left. Past r = 1 the square would
        // rise again, hence the explicit 0.
        level = r >= 1.f ? 0.f : releaseFrom * (1.f - r) * (1.f - r);
      }
      const float dt = f / kRate;
      float s = Oscillator(v.wave, phase, dt, noise);
      phase += dt;
      // Oscillator and PolyBlep rely on the phase staying in 0..1.
      phase -= std::floor(phase);
      low += lpA * (s - low);
      s = low;
      if (hpA > 0.f) {
        // The high-pass is the signal minus its own low-passed copy. It works on the output of the
        // low-pass, so a voice with both cutoffs, such as the snare, keeps the band between them.
        lowOfHigh += hpA * (s - lowOfHigh);
        s -= lowOfHigh;
      }
      s *= level * v.gain;
      long frame = first + i;
      // A one-shot drops what lies past its end, and no later sample of the note could fit either.
      // A loop folds it back: with the 564480 frames of Music, frame 564600 would land on frame
      // 120.
      if (frame >= static_cast<long>(frames_)) {
        if (!loop_) break;
        frame %= static_cast<long>(frames_);
      }
      data_[static_cast<size_t>(frame) * 2] += s * left;
      data_[static_cast<size_t>(frame) * 2 + 1] += s * right;
    }
  }

  // Softens the very start and end of one-shots, scales to `peak` of full scale, converts to 16 bits.
  std::vector<std::int16_t> Finish(float peak) const {
    // The fades go into a copy, so the track keeps its unfaded sum.
    std::vector<float> mixed = data_;
    // Loops get no fades, which would leave a dip at the seam.
    if (!loop_) {
      // At 44100 Hz the fades take 22 and 176 frames, less in a tiny buffer, and the very first
      // and last frames become 0. With a fade length of 0 the tests below fail, so nothing is
      // divided by it.
      const size_t fadeIn = std::min<size_t>(frames_ / 8, static_cast<size_t>(kRate * 0.0005f));
      const size_t fadeOut = std::min<size_t>(frames_ / 4, static_cast<size_t>(kRate * 0.004f));
      for (size_t frame = 0; frame < frames_; ++frame) {
        float g = 1.f;
        if (frame < fadeIn) g *= static_cast<float>(frame) / static_cast<float>(fadeIn);
        const size_t left = frames_ - 1 - frame;
        if (left < fadeOut) g *= static_cast<float>(left) / static_cast<float>(fadeOut);
        mixed[frame * 2] *= g;
        mixed[frame * 2 + 1] *= g;
      }
    }
    float max = 0.f;
    for (float s : mixed) max = std::max(max, std::fabs(s));
    // One factor for both channels preserves the panning. With peak 0.8 the loudest sample becomes
    // 0.8 * 32767, rounded to 26214. A silent track stays silent instead of dividing by 0.
    const float scale = max > 0.f ? peak / max : 0.f;
    std::vector<std::int16_t> out(mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i) {
      out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mixed[i] * scale, -1.f, 1.f) * 32767.f));
    }
    return out;
  }

 private:
  // Must stay declared before data_: members are initialised in this order, and data_ takes its
  // size from frames_.
  size_t frames_;
  bool loop_;
  std::vector<float> data_;
};

// Equal temperament: 69 is 440 Hz and 12 steps double the frequency, so 60 gives about 261.6 Hz
// and 81 gives 880 Hz.
float Note(int midi) {
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

// Named notes (MIDI numbers) used below.
enum : int { C4 = 60, D4 = 62, Eb4 = 63, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71 };
constexpr int Up(int note, int octaves) {
  return note + 12 * octaves;
}

// A bell-like tone: sine with a quieter octave and a touch of triangle.
void Bell(Track& track, float start, float gate, float freq, float gain, float pan = 0.f) {
  // One Voice is altered between the calls, so what is not set again carries over: pan, attack,
  // zero sustain and the 0.25 s release hold for all three layers. The sound lasts gate + 0.25 s,
  // and a one-shot track shorter than that cuts it off.
  Voice v;
  v.freq = freq;
  v.env = {0.003f, 0.28f, 0.f, 0.25f};
  v.gain = gain;
  v.pan = pan;
  track.Play(start, gate, v);
  v.freq = freq * 2.f;
  v.gain = gain * 0.3f;
  v.env.decay = 0.12f;
  track.Play(start, gate, v);
  v.wave = Wave::Triangle;
  v.freq = freq;
  v.gain = gain * 0.25f;
  v.env.decay = 0.2f;
  track.Play(start, gate, v);
}

std::vector<std::int16_t> MergeSuccess() {
  Track t(0.75f, false);
  Bell(t, 0.f, 0.09f, Note(Up(C4, 2)), 0.5f, -0.1f);
  Bell(t, 0.09f, 0.3f, Note(Up(G4, 2)), 0.6f, 0.1f);
  Bell(t, 0.16f, 0.2f, Note(Up(E4, 3)), 0.12f, 0.3f);  // sparkle on top
  return t.Finish(0.8f);
}

// Two low notes that each slide down over their whole gate, because glide stays 0. The second
// starts and ends lower than the first.
std::vector<std::int16_t> MergeFail() {
  Track t(0.45f, false);
  Voice v;
  v.wave = Wave::Square;
  v.env = {0.004f, 0.09f, 0.f, 0.06f};
  v.lowpass = 700.f;
  v.gain = 0.6f;
  v.freq = 165.f;
  v.freqEnd = 120.f;
  t.Play(0.f, 0.12f, v);
  v.freq = 130.f;
  v.freqEnd = 92.f;
  t.Play(0.15f, 0.16f, v);
  return t.Finish(0.7f);
}

// A body hit: a falling sine thump under a burst of low-passed noise.
std::vector<std::int16_t> Thump(float seconds, float fromHz, float toHz, float noiseCutoff, float noiseGain,
                                std::uint32_t seed) {
  // Gates, glide and the main decays scale with the clip length. At 0.22 s the body is held for
  // 0.11 s but glides for 0.132 s, so its pitch still falls during the release.
  Track t(seconds, false);
  Voice body;
  body.freq = fromHz;
  body.freqEnd = toHz;
  body.glide = seconds * 0.6f;
  body.env = {0.002f, seconds * 0.35f, 0.f, 0.05f};
  body.gain = 0.9f;
  t.Play(0.f, seconds * 0.5f, body);
  Voice noise;
  noise.wave = Wave::Noise;
  noise.lowpass = noiseCutoff;
  noise.env = {0.001f, seconds * 0.18f, 0.f, 0.04f};
  noise.gain = noiseGain;
  t.Play(0.f, seconds * 0.25f, noise, seed);
  Voice snap = noise;  // the slap of the glove
  // The copied low-pass has to be switched off: a cutoff of 700 Hz would leave little above the
  // 2500 Hz high-pass.
  snap.lowpass = 0.f;
  snap.highpass = 2500.f;
  snap.env = {0.0005f, 0.015f, 0.f, 0.01f};
  snap.gain = noiseGain * 0.5f;
  // Another seed gives the snap a different noise sequence from the burst it overlaps.
  t.Play(0.f, 0.02f, snap, seed + 7);
  return t.Finish(0.85f);
}

std::vector<std::int16_t> Jingle(std::initializer_list<std::pair<int, float>> notes, float step, float hold,
                                 bool major) {
  // Takes (MIDI note, gain) pairs and needs at least one, because size() - 1 is unsigned. The
  // extra 0.5 s leaves room for the final releases: four notes with step 0.11 and hold 0.5 make
  // 1.33 s.
  float total = step * static_cast<float>(notes.size() - 1) + hold + 0.5f;
  Track t(total, false);
  float at = 0.f;
  size_t i = 0;
  int last = C4;
  for (const auto& [note, gain] : notes) {
    const bool final = ++i == notes.size();
    Voice lead;
    lead.wave = Wave::Square;
    lead.freq = Note(note);
    lead.lowpass = major ? 3200.f : 1800.f;
    lead.env = {0.006f, 0.12f, 0.55f, final ? 0.3f : 0.05f};
    lead.gain = gain;
    if (final) {
      lead.vibratoHz = major ? 6.f : 5.f;
      lead.vibratoCents = major ? 18.f : 30.f;
      lead.vibratoDelay = 0.12f;
      if (!major) lead.freqEnd = Note(note) * 0.985f;  // a little sag on the sad ending
    }
    t.Play(at, final ? hold : step * 0.9f, lead);
    // Copied after the ending is set up, so both layers share the vibrato and the sag and stay in
    // tune.
    Voice body = lead;
    body.wave = Wave::Triangle;
    body.lowpass = 0.f;
    body.gain = gain * 0.8f;
    t.Play(at, final ? hold : step * 0.9f, body);
    last = note;
    // at stays on the last note, where the chord and the closing bell start.
    if (!final) at += step;
  }
  // A soft chord under the last note.
  for (int interval : {-12, major ? -8 : -9, -5}) {
    // The intervals count down from the last note: its octave below, then the third and fifth of
    // that octave. -8 lies 4 semitones above -12 (major), -9 lies 3 above it (minor). The pan
    // spreads them from -0.2 for -12 to 0.15 for -5.
    Voice pad;
    pad.wave = Wave::Triangle;
    pad.freq = Note(last + interval);
    pad.env = {0.02f, 0.3f, 0.5f, 0.3f};
    pad.gain = 0.16f;
    pad.pan = static_cast<float>(interval + 8) * 0.05f;
    t.Play(at, hold, pad);
  }
  if (major) Bell(t, at, 0.3f, Note(last + 12), 0.15f, 0.2f);
  return t.Finish(0.8f);
}

std::vector<std::int16_t> Spawn() {
  Track t(0.16f, false);
  Voice v;
  v.freq = 260.f;
  v.freqEnd = 920.f;
  // The pitch reaches 920 Hz after 50 ms and holds there for the last 20 ms of the gate and the
  // release.
  v.glide = 0.05f;
  v.env = {0.002f, 0.05f, 0.f, 0.03f};
  v.gain = 0.8f;
  t.Play(0.f, 0.07f, v);
  Voice click;
  click.wave = Wave::Noise;
  click.highpass = 1500.f;
  click.env = {0.0005f, 0.008f, 0.f, 0.005f};
  click.gain = 0.25f;
  t.Play(0.f, 0.01f, click, 11);
  return t.Finish(0.75f);
}

std::vector<std::int16_t> Coin() {
  Track t(0.5f, false);
  // Tuples are (start, note, gate): A5, then E6. The first rings on under the second, its release
  // being longer than the 0.07 s between them. The second bell would last until 0.07 + 0.2 + 0.25
  // = 0.52 s, so Play stops it at 0.5 s and the fade in Finish shapes the last 4 ms.
  for (const auto& [at, note, gate] :
       {std::tuple{0.f, Up(A4, 1), 0.07f}, std::tuple{0.07f, Up(E4, 2), 0.2f}}) {
    Voice v;
    v.wave = Wave::Square;
    v.freq = Note(note);
    v.lowpass = 5000.f;
    v.env = {0.002f, 0.15f, 0.f, 0.2f};
    v.gain = 0.35f;
    t.Play(at, gate, v);
    Bell(t, at, gate, Note(note), 0.4f);
  }
  return t.Finish(0.75f);
}

std::vector<std::int16_t> Countdown() {
  Track t(0.22f, false);
  Voice v;
  v.freq = 880.f;
  v.env = {0.004f, 0.05f, 0.8f, 0.05f};
  v.gain = 0.7f;
  t.Play(0.f, 0.13f, v);
  // A faint octave above with the same envelope and gate, so the two blend into one beep.
  v.wave = Wave::Triangle;
  v.freq = 1760.f;
  v.gain = 0.12f;
  t.Play(0.f, 0.13f, v);
  return t.Finish(0.7f);
}

// The sound is over after 28 ms, the 0.02 s gate plus the 0.008 s release; the rest of the track
// is silence.
std::vector<std::int16_t> Click() {
  Track t(0.05f, false);
  Voice v;
  v.freq = 1900.f;
  v.freqEnd = 1200.f;
  v.env = {0.0008f, 0.012f, 0.f, 0.008f};
  v.gain = 0.7f;
  t.Play(0.f, 0.02f, v);
  Voice tick;
  tick.wave = Wave::Noise;
  tick.highpass = 3000.f;
  tick.env = {0.0003f, 0.004f, 0.f, 0.003f};
  tick.gain = 0.3f;
  t.Play(0.f, 0.005f, tick, 5);
  return t.Finish(0.6f);
}

std::vector<std::int16_t> LevelUp() {
  const int notes[] = {C4 + 12, E4 + 12, G4 + 12, C4 + 24, E4 + 24, G4 + 24};
  const float step = 0.065f;
  Track t(1.1f, false);
  for (size_t i = 0; i < std::size(notes); ++i) {
    const bool last = i + 1 == std::size(notes);
    Voice v;
    v.wave = Wave::Square;
    v.freq = Note(notes[i]);
    v.lowpass = 4000.f;
    v.env = {0.003f, 0.08f, 0.4f, last ? 0.35f : 0.05f};
    v.gain = 0.3f;
    // Moves from -0.3 on the first note to 0.3 on the sixth.
    v.pan = -0.3f + 0.12f * static_cast<float>(i);
    t.Play(step * static_cast<float>(i), last ? 0.3f : step, v);
    v.wave = Wave::Triangle;
    v.lowpass = 0.f;
    v.gain = 0.3f;
    t.Play(step * static_cast<float>(i), last ? 0.3f : step, v);
  }
  // Six steps in is 0.39 s, one step after the last note began, so this C7 lands while that note
  // is still held.
  Bell(t, step * 6.f, 0.3f, Note(C4 + 36), 0.15f, 0.3f);
  return t.Finish(0.8f);
}

// A bouncy eight-bar loop: bass, off-beat chord stabs, a bell melody and a simple beat.
std::vector<std::int16_t> Music() {
  constexpr float kBpm = 150.f;
  constexpr float beat = 60.f / kBpm;
  constexpr int kBars = 8;
  // A beat is 0.4 s and a bar 1.6 s, so the loop is 12.8 s or 564480 frames. It has to span whole
  // bars, or the rhythm would stumble at the restart.
  Track t(beat * 4.f * kBars, true);
  // Roots and chord tones (MIDI) per bar: C G Am F C G F G.
  struct Chord {
    int root;
    int third;
    int fifth;
  };
  const Chord chords[kBars] = {{C4, E4, G4},           {G4 - 12, B4 - 12, D4}, {A4 - 12, C4, E4},
                               {F4 - 12, A4 - 12, C4}, {C4, E4, G4},           {G4 - 12, B4 - 12, D4},
                               {F4 - 12, A4 - 12, C4}, {G4 - 12, B4 - 12, D4}};
  // The melody: (note, beat in bar, length in beats), one line per bar.
  struct Step {
    int bar;
    int note;
    float at;
    float len;
  };
  const int C5 = C4 + 12, D5 = D4 + 12, E5 = E4 + 12, F5 = F4 + 12, G5 = G4 + 12, A5 = A4 + 12, B5 = B4 + 12;
  const int C6 = C4 + 24, D6 = D4 + 24, E6 = E4 + 24;
  const Step melody[] = {
      {0, E5, 0, .5f},    {0, G5, .5f, .5f},  {0, C6, 1, 1},     {0, G5, 2, .5f},    {0, E5, 2.5f, .5f},
      {0, G5, 3, 1},      {1, D5, 0, .5f},    {1, G5, .5f, .5f}, {1, B5, 1, 1},      {1, A5, 2, .5f},
      {1, G5, 2.5f, .5f}, {1, D5, 3, 1},      {2, C5, 0, .5f},   {2, E5, .5f, .5f},  {2, A5, 1, 1},
      {2, G5, 2, .5f},    {2, E5, 2.5f, .5f}, {2, C5, 3, 1},     {3, F5, 0, 1},      {3, A5, 1, .5f},
      {3, C6, 1.5f, .5f}, {3, A5, 2, 1},      {3, G5, 3, 1},     {4, E5, 0, .5f},    {4, G5, .5f, .5f},
      {4, C6, 1, .5f},    {4, D6, 1.5f, .5f}, {4, E6, 2, 1},     {4, C6, 3, 1},      {5, D6, 0, 1},
      {5, B5, 1, .5f},    {5, G5, 1.5f, .5f}, {5, A5, 2, 1},     {5, B5, 3, 1},      {6, C6, 0, .5f},
      {6, A5, .5f, .5f},  {6, F5, 1, 1},      {6, A5, 2, .5f},   {6, C6, 2.5f, .5f}, {6, A5, 3, 1},
      {7, B5, 0, 1},      {7, D6, 1, 1},      {7, G5, 2, 1.5f},
  };
  // The snare and hat noise takes a new seed per hit, ten in a bar, so repeated hits differ while
  // every run stays the same. An added hit shifts the seeds of those after it.
  std::uint32_t seed = 100;
  for (int bar = 0; bar < kBars; ++bar) {
    const float bar0 = beat * 4.f * static_cast<float>(bar);
    const Chord& c = chords[bar];
    // Bass: root / octave / fifth in bouncing eighths.
    const int bassLine[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    // The offsets are semitones above a root two octaves under the chord. With 0.16 s of gate and
    // 0.04 s of release, a note ends just as the next eighth begins.
    for (int i = 0; i < 8; ++i) {
      Voice bass;
      bass.wave = Wave::Triangle;
      bass.freq = Note(c.root - 24 + bassLine[i]);
      bass.env = {0.004f, 0.12f, 0.5f, 0.04f};
      bass.gain = 0.42f;
      t.Play(bar0 + beat * 0.5f * static_cast<float>(i), beat * 0.4f, bass);
      bass.wave = Wave::Sine;
      bass.gain = 0.3f;
      t.Play(bar0 + beat * 0.5f * static_cast<float>(i), beat * 0.4f, bass);
    }
    // Chords: short stabs on the off-beats.
    for (int b = 0; b < 4; ++b) {
      int voiceIndex = 0;
      for (int note : {c.root, c.third, c.fifth}) {
        Voice stab;
        stab.wave = Wave::Square;
        // Notes below 57 go up an octave, which keeps the stabs between 57 and 67: the chord 55,
        // 59, 62 sounds as 67, 59, 62.
        stab.freq = Note(note + (note < C4 - 3 ? 12 : 0));
        stab.lowpass = 2200.f;
        stab.env = {0.004f, 0.08f, 0.3f, 0.05f};
        stab.gain = 0.1f;
        stab.pan = -0.35f + 0.35f * static_cast<float>(voiceIndex++);
        t.Play(bar0 + beat * (static_cast<float>(b) + 0.5f), beat * 0.25f, stab);
      }
    }
    // Drums: kick on 1 and 3 (and a pickup before 3 on even bars), snare on 2 and 4, hats on eighths.
    std::vector<float> kicks = {0.f, 2.f};
    // bar counts from 0, so this picks the second, fourth, sixth and eighth bars. Beat offsets
    // count from 0 too: 2.5 is half a beat after the kick at 2.
    if (bar % 2 == 1) kicks.push_back(2.5f);
    for (float k : kicks) {
      Voice kick;
      kick.freq = 130.f;
      kick.freqEnd = 45.f;
      kick.glide = 0.09f;
      kick.env = {0.002f, 0.12f, 0.f, 0.04f};
      kick.gain = 0.75f;
      t.Play(bar0 + beat * k, 0.14f, kick);
    }
    for (float s : {1.f, 3.f}) {
      Voice snare;
      snare.wave = Wave::Noise;
      snare.lowpass = 6000.f;
      snare.highpass = 900.f;
      snare.env = {0.001f, 0.07f, 0.f, 0.05f};
      snare.gain = 0.45f;
      t.Play(bar0 + beat * s, 0.08f, snare, ++seed);
      Voice tone;
      tone.freq = 220.f;
      tone.freqEnd = 160.f;
      tone.env = {0.001f, 0.05f, 0.f, 0.03f};
      tone.gain = 0.25f;
      t.Play(bar0 + beat * s, 0.06f, tone);
    }
    for (int h = 0; h < 8; ++h) {
      Voice hat;
      hat.wave = Wave::Noise;
      hat.highpass = 7000.f;
      hat.env = {0.0005f, 0.02f, 0.f, 0.015f};
      // Odd eighths fall between the beats and are the louder ones.
      hat.gain = h % 2 == 1 ? 0.22f : 0.13f;
      hat.pan = 0.25f;
      t.Play(bar0 + beat * 0.5f * static_cast<float>(h), 0.025f, hat, ++seed);
    }
  }
  for (const Step& s : melody) {
    // Bar and beat count from 0: the last note, bar 7 and beat 2, starts at 0.4 * 30 = 12 s.
    const float at = beat * (4.f * static_cast<float>(s.bar) + s.at);
    Voice lead;
    lead.wave = Wave::Triangle;
    lead.freq = Note(s.note);
    lead.env = {0.005f, 0.22f, 0.35f, 0.12f};
    lead.gain = 0.26f;
    lead.pan = -0.1f;
    lead.vibratoHz = 5.5f;
    lead.vibratoCents = 8.f;
    lead.vibratoDelay = 0.15f;
    // A one-beat note is held for 0.34 s and released over 0.12 s, so it overlaps the next one by
    // 0.06 s.
    t.Play(at, beat * s.len * 0.85f, lead);
    // Copying lead keeps its pan and vibrato, so the octave above wobbles in step with it.
    Voice shine = lead;
    shine.wave = Wave::Sine;
    shine.freq = Note(s.note + 12);
    shine.env = {0.003f, 0.1f, 0.f, 0.1f};
    shine.gain = 0.08f;
    t.Play(at, beat * s.len * 0.85f, shine);
  }
  return t.Finish(0.6f);
}

}  // namespace

// Each call synthesises all the clips again and returns them by value, so the result is worth
// keeping.
std::map<std::string, std::vector<std::int16_t>> SynthesiseClips() {
  std::map<std::string, std::vector<std::int16_t>> clips;
  clips["Audio/Merge Success"] = MergeSuccess();
  clips["Audio/Merge Fail"] = MergeFail();
  // Punch and kick share one recipe; the kick is longer, starts and ends lower, and has duller
  // noise, cut at 700 Hz instead of 2600 Hz.
  clips["Audio/Punch"] = Thump(0.22f, 170.f, 55.f, 2600.f, 0.55f, 21);
  clips["Audio/Kick"] = Thump(0.32f, 110.f, 38.f, 700.f, 0.7f, 33);
  clips["Audio/Win"] =
      Jingle({{C4 + 12, 0.3f}, {E4 + 12, 0.3f}, {G4 + 12, 0.32f}, {C4 + 24, 0.36f}}, 0.11f, 0.5f, true);
  clips["Audio/Lose"] = Jingle({{G4, 0.34f}, {Eb4, 0.34f}, {D4, 0.34f}, {C4, 0.36f}}, 0.26f, 0.7f, false);
  clips["Audio/Spawn"] = Spawn();
  clips["Audio/Coin"] = Coin();
  clips["Audio/Countdown"] = Countdown();
  clips["Audio/Click"] = Click();
  clips["Audio/LevelUp"] = LevelUp();
  clips["Audio/Music"] = Music();
  return clips;
}

}  // namespace eng::sdl
