/*
 * Turns a recipe into 16-bit stereo samples. Render makes a Track, lets the recipe's compose
 * function add notes to it, and has Finish scale and convert the result. Play computes a note
 * sample by sample, through pitch, envelope, oscillator and filters, and adds it to data_. That
 * sum may go past full scale, because Finish scales the loudest sample to the wanted peak. The
 * stop flag is read only as a note begins, so a note under way is completed and Finish still runs.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRateF = static_cast<float>(kRate);

// Small deterministic noise source (xorshift32).
class Noise {
 public:
  // A state of 0 would stay 0 for good under shifts and xors, so seed 0 becomes 1.
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t state_;
};

// Band-limiting correction at waveform steps (polyBLEP): keeps square and saw from aliasing.
float PolyBlep(float t, float dt) {
  // t is the phase and dt its advance per sample, so only samples within one step of the jump
  // change. With dt 0.01, phase 0.005 gives -0.25 and phase 0.995 gives 0.25.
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

float Oscillator(Wave wave, float phase, float dt, Noise& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.f * static_cast<float>(kPi) * phase);
    case Wave::Square: {
      float v = phase < 0.5f ? 1.f : -1.f;
      // The square jumps up at phase 0 and down at 0.5, hence one correction added and one, half a
      // cycle away, subtracted.
      v += PolyBlep(phase, dt);
      v -= PolyBlep(std::fmod(phase + 0.5f, 1.f), dt);
      return v * 0.7f;
    }
    case Wave::Triangle:
      return 4.f * std::fabs(phase - 0.5f) - 1.f;
    case Wave::Saw:
      return (2.f * phase - 1.f - PolyBlep(phase, dt)) * 0.7f;
    case Wave::Noise:
      return noise.Next();
  }
  return 0.f;
}

}  // namespace

std::size_t FrameCount(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.f) return 0;
  return static_cast<std::size_t>(std::lround(seconds * kRateF));
}

Track::Track(float seconds, bool loop) : frames_(FrameCount(seconds)), loop_(loop), data_(frames_ * 2, 0.f) {}

void Track::Play(float start, float gate, const Voice& v, std::uint32_t seed) {
  if (frames_ == 0) return;  // nothing to play into (and no loop length to wrap by)
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return;
  Noise noise(seed);
  const float length = gate + v.env.release;
  const auto first = static_cast<long>(std::lround(start * kRateF));
  const auto count = static_cast<long>(std::lround(length * kRateF));
  const float glide = v.glide > 0.f ? v.glide : std::max(gate, 1e-3f);
  // The squares of the two gains add up to 1, so loudness holds across the pan range: the centre
  // gives about 0.707 on each side. Pan must stay within -1..1, or a square root gets a negative
  // number.
  const float left = std::sqrt(0.5f * (1.f - v.pan));
  const float right = std::sqrt(0.5f * (1.f + v.pan));
  // A coefficient of 1 makes the filter follow its input exactly, which is how the low-pass is
  // switched off.
  const float lpA =
      v.lowpass > 0.f ? 1.f - std::exp(-2.f * static_cast<float>(kPi) * v.lowpass / kRateF) : 1.f;
  const float hpA =
      v.highpass > 0.f ? 1.f - std::exp(-2.f * static_cast<float>(kPi) * v.highpass / kRateF) : 0.f;
  // Glide and decay advance by a constant factor per sample rather than a pow/exp each.
  const float glideStep = v.freqEnd > 0.f ? std::pow(v.freqEnd / v.freq, 1.f / (glide * kRateF)) : 1.f;
  const auto glideSamples = static_cast<long>(glide * kRateF);
  // After `decay` seconds the term has fallen to exp(-3), about 0.05, so with sustain 0.6 the
  // level is then near 0.62.
  const float decayStep = std::exp(-3.f / (std::max(v.env.decay, 1e-4f) * kRateF));
  const float attack = std::max(v.env.attack, 1e-4f);
  const float release = std::max(v.env.release, 1e-4f);
  float phase = 0.f;
  float low = 0.f;
  float lowOfHigh = 0.f;
  float baseFreq = v.freq;
  float decayTerm = 1.f;  // exp(-3 * time since the attack / decay)
  float level = 0.f;
  float releaseFrom = -1.f;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRateF;
    float f = baseFreq;
    if (i < glideSamples) baseFreq *= glideStep;
    if (v.vibratoHz > 0.f && t > v.vibratoDelay) {
      // Depth grows from nothing to full over a quarter of a second after the delay. 1200 cents
      // make an octave, so 50 cents raise the pitch by a factor of at most about 1.029.
      const float depth = std::min((t - v.vibratoDelay) * 4.f, 1.f) * v.vibratoCents;
      f *= std::exp2(depth / 1200.f * std::sin(2.f * static_cast<float>(kPi) * v.vibratoHz * t));
    }
    if (t < gate) {
      if (t < attack) {
        level = t / attack;
      } else {
        level = v.env.sustain + (1.f - v.env.sustain) * decayTerm;
        decayTerm *= decayStep;
      }
    } else {
      // The release falls from the level reached, not from sustain, so a note let go during its
      // attack does not jump. A gate of 0 never leaves level 0 and is silent.
      if (releaseFrom < 0.f) releaseFrom = level;
      const float r = (t - gate) / release;
      level = r >= 1.f ? 0.f : releaseFrom * (1.f - r) * (1.f - r);
    }
    const float dt = f / kRateF;
    float s = Oscillator(v.wave, phase, dt, noise);
    phase += dt;
    // Keeps the phase within one cycle, as Oscillator and PolyBlep expect.
    phase -= std::floor(phase);
    low += lpA * (s - low);
    s = low;
    if (hpA > 0.f) {
      // The high-pass is the signal minus a low-passed copy of itself.
      lowOfHigh += hpA * (s - lowOfHigh);
      s -= lowOfHigh;
    }
    s *= level * v.gain;
    long frame = first + i;
    if (frame >= static_cast<long>(frames_)) {
      if (!loop_) break;
      // The remainder also handles a note longer than the loop, which goes round more than once.
      frame %= static_cast<long>(frames_);
    }
    data_[static_cast<size_t>(frame) * 2] += s * left;
    data_[static_cast<size_t>(frame) * 2 + 1] += s * right;
  }
}

std::vector<std::int16_t> Track::Finish(float peak) const {
  // The fades are applied on the fly, in both passes, rather than to a copy of the whole track.
  size_t fadeIn = 0;
  size_t fadeOut = 0;
  if (!loop_) {
    // At kRate the fades are 22 and 176 frames. The caps keep them from filling a very short
    // track: 100 frames get 12 and 25. Loops have none, as a fade would dent the seam.
    fadeIn = std::min<size_t>(frames_ / 8, static_cast<size_t>(kRateF * 0.0005f));
    fadeOut = std::min<size_t>(frames_ / 4, static_cast<size_t>(kRateF * 0.004f));
  }
  const auto gain = [&](size_t frame) {
    float g = 1.f;
    if (frame < fadeIn) g *= static_cast<float>(frame) / static_cast<float>(fadeIn);
    const size_t left = frames_ - 1 - frame;
    if (left < fadeOut) g *= static_cast<float>(left) / static_cast<float>(fadeOut);
    return g;
  };
  float max = 0.f;
  for (size_t frame = 0; frame < frames_; ++frame) {
    const float g = gain(frame);
    // The peak is measured with the fades applied, since a loud sample inside a fade would
    // otherwise make the scale too small.
    max = std::max({max, std::fabs(data_[frame * 2] * g), std::fabs(data_[frame * 2 + 1] * g)});
  }
  // Quiet tracks are raised as well as loud ones lowered: a maximum of 2 with peak 0.8 gives 0.4.
  // A silent track gets 0 instead of a division by zero.
  const float scale = max > 0.f ? peak / max : 0.f;
  std::vector<std::int16_t> out(data_.size());
  for (size_t frame = 0; frame < frames_; ++frame) {
    const float g = gain(frame);
    for (size_t c = 0; c < 2; ++c) {
      const float s = data_[frame * 2 + c] * g;
      out[frame * 2 + c] = static_cast<std::int16_t>(std::lround(std::clamp(s * scale, -1.f, 1.f) * 32767.f));
    }
  }
  return out;
}

float Note(int midi) {
  // Twelve semitones double the frequency: 81 gives 880 Hz and 60 about 261.6 Hz.
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

std::vector<std::int16_t> Render(const SoundRecipe& recipe, const std::atomic<bool>* stop) {
  Track track(recipe.seconds, recipe.loop);
  track.StopWhen(stop);
  // Without a compose function the result is silence of the full length.
  if (recipe.compose) recipe.compose(track);
  return track.Finish(recipe.peak);
}

}  // namespace eng::synth
