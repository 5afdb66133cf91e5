/*
 * Composes the game's sounds and its looping music in code. Each composer fills a Track with
 * Voices at start times in seconds, and SoundRecipes pairs it with a path, a length, a peak and a
 * loop flag. RegisterSoundCatalogue passes that list to the world's AudioClips, and
 * InstallClickSound plays one of its entries on button clicks. Composers often change one Voice
 * and play it again, so settings carry over from one Play to the next and the order of assignments
 * matters.
 */
#include "Scenes/SoundCatalogue.h"

#include <cstdint>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "GameValuesNew.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiButton.h"
#include "ui/UiEvents.h"

namespace game {
namespace {

using namespace eng::synth;

// A bell-like tone: sine with a quieter octave and a touch of triangle.
void Bell(Track& track, float start, float gate, float freq, float gain, float pan = 0.f) {
  // Three layers on one Voice. The octave gets 0.3 of the gain and a decay of 0.12 against 0.28,
  // so the bright part fades first. The triangle needs freq set back, as v still holds the octave.
  // A gain of 0.5 gives layers of 0.5, 0.15 and 0.125.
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

// The second bell starts at 0.09 s, as the first one's gate closes, and the third overlaps it. The
// last gate closes at 0.39 s, which leaves the rest of the 0.75 s recipe for the tails.
void MergeSuccess(Track& t) {
  Bell(t, 0.f, 0.09f, Note(Up(C4, 2)), 0.5f, -0.1f);
  Bell(t, 0.09f, 0.3f, Note(Up(G4, 2)), 0.6f, 0.1f);
  Bell(t, 0.16f, 0.2f, Note(Up(E4, 3)), 0.12f, 0.3f);  // sparkle on top
}

// Two falling buzzes, the second lower than the first, with 0.03 s between their gates. The second
// keeps the wave, envelope and filter of the first.
void MergeFail(Track& t) {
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
}

// A body hit: a falling sine thump under a burst of low-passed noise.
void Thump(Track& t, float seconds, float fromHz, float toHz, float noiseCutoff, float noiseGain,
           std::uint32_t seed) {
  // The gates of body and noise scale with seconds, which the callers also give as the recipe's
  // length: keep the two equal. For the punch, 0.22 s makes gates of 0.11 s and 0.055 s.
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
  // The copy keeps the noise wave, but its low-pass has to go: the kick's 700 Hz cutoff together
  // with the 2500 Hz high-pass would leave next to nothing. The shifted seed keeps it from
  // repeating the burst's noise.
  Voice snap = noise;  // the slap of the glove
  snap.lowpass = 0.f;
  snap.highpass = 2500.f;
  snap.env = {0.0005f, 0.015f, 0.f, 0.01f};
  snap.gain = noiseGain * 0.5f;
  t.Play(0.f, 0.02f, snap, seed + 7);
}

// A short tune: `notes` (note, gain) `step` apart, the last held for `hold`, then a chord under it;
// major for a win, minor for a loss.
using Tune = std::vector<std::pair<int, float>>;
// Length of a recipe that plays Jingle with the same step and hold, plus 0.5 s for the tail. The
// win has four notes: 0.11 * 3 + 0.5 + 0.5 = 1.33 s. Needs at least one note, as size() - 1 is
// unsigned and would wrap.
float JingleSeconds(const Tune& notes, float step, float hold) {
  return step * static_cast<float>(notes.size() - 1) + hold + 0.5f;
}

// The closing chord is built on the last note, so a tune has to end on its key note.
void Jingle(Track& t, const Tune& notes, float step, float hold, bool major) {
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
    // Copied after the final note's vibrato and sag are set, so that both layers bend together.
    Voice body = lead;
    body.wave = Wave::Triangle;
    body.lowpass = 0.f;
    body.gain = gain * 0.8f;
    t.Play(at, final ? hold : step * 0.9f, body);
    last = note;
    // After the last note, at stays on that note's start, where the chord and the bell go.
    if (!final) at += step;
  }
  // A soft chord under the last note.
  for (int interval : {-12, major ? -8 : -9, -5}) {
    // Semitones from the last note: -12, -8, -5 is a major chord, and -9 in the middle makes it
    // minor. The win ends on C4 + 24, so its chord is C, E, G from C4 + 12 up. Pan runs from -0.2
    // for the root to 0.15 for the fifth.
    Voice pad;
    pad.wave = Wave::Triangle;
    pad.freq = Note(last + interval);
    pad.env = {0.02f, 0.3f, 0.5f, 0.3f};
    pad.gain = 0.16f;
    pad.pan = static_cast<float>(interval + 8) * 0.05f;
    t.Play(at, hold, pad);
  }
  if (major) Bell(t, at, 0.3f, Note(last + 12), 0.15f, 0.2f);
}

void Spawn(Track& t) {
  Voice v;
  v.freq = 260.f;
  v.freqEnd = 920.f;
  // Shorter than the 0.07 s gate, so the pitch gets to the top before the note is let go.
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
}

void Coin(Track& t) {
  // The second note starts as the first one's gate closes. Both tuples must have the same type for
  // the braced list to compile, so the start stays 0.f and not 0.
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
}

void Countdown(Track& t) {
  Voice v;
  v.freq = 880.f;
  v.env = {0.004f, 0.05f, 0.8f, 0.05f};
  v.gain = 0.7f;
  t.Play(0.f, 0.13f, v);
  // The octave above reuses the envelope and gate, so it starts and stops with the main tone.
  v.wave = Wave::Triangle;
  v.freq = 1760.f;
  v.gain = 0.12f;
  t.Play(0.f, 0.13f, v);
}

void Click(Track& t) {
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
}

void LevelUp(Track& t) {
  const int notes[] = {C4 + 12, E4 + 12, G4 + 12, C4 + 24, E4 + 24, G4 + 24};
  // The last of the six notes starts at 0.325 s and is held to 0.625 s, within the recipe's 1.1 s.
  const float step = 0.065f;
  for (size_t i = 0; i < std::size(notes); ++i) {
    const bool last = i + 1 == std::size(notes);
    Voice v;
    v.wave = Wave::Square;
    v.freq = Note(notes[i]);
    v.lowpass = 4000.f;
    v.env = {0.003f, 0.08f, 0.4f, last ? 0.35f : 0.05f};
    v.gain = 0.3f;
    // Moves from left to right with the rising notes, from -0.3 to 0.3.
    v.pan = -0.3f + 0.12f * static_cast<float>(i);
    t.Play(step * static_cast<float>(i), last ? 0.3f : step, v);
    v.wave = Wave::Triangle;
    v.lowpass = 0.f;
    v.gain = 0.3f;
    t.Play(step * static_cast<float>(i), last ? 0.3f : step, v);
  }
  // One step after the last note, at 0.39 s. The 6 is the number of notes and has to follow the
  // array.
  Bell(t, step * 6.f, 0.3f, Note(C4 + 36), 0.15f, 0.3f);
}

// A bouncy eight-bar loop: bass, off-beat chord stabs, a bell melody and a simple beat.
constexpr float kMusicBpm = 150.f;
// Also sizes the chord table: a higher count without new chords would leave zero-filled bars.
constexpr int kBars = 8;
// Four beats of 0.4 s per bar: 1.6 s * 8 = 12.8 s. This is the loop's length, so the notes have to
// end by then; the last bass gate closes at 12.76 s.
constexpr float kMusicSeconds = 60.f / kMusicBpm * 4.f * kBars;

void Music(Track& t) {
  constexpr float beat = 60.f / kMusicBpm;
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
  // The lengths in a bar add up to its four beats, except in the last bar, which rests for half a
  // beat before the loop starts over.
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
  // Raised before each snare and hat, so that no two hits share a seed: ten per bar, 101 to 180 in
  // all.
  std::uint32_t seed = 100;
  for (int bar = 0; bar < kBars; ++bar) {
    const float bar0 = beat * 4.f * static_cast<float>(bar);
    const Chord& c = chords[bar];
    // Bass: root / octave / fifth in bouncing eighths.
    const int bassLine[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int i = 0; i < 8; ++i) {
      Voice bass;
      bass.wave = Wave::Triangle;
      // The line holds semitones over the root, two octaves down: in the first bar 0, 12 and 7 are
      // C, the C above and G.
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
        // Lifts notes under A3 by an octave to keep the stabs out of the bass. The G chord's G3
        // becomes G4, while its B3 and D4 stay.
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
    // bar counts from 0, so this is the second bar of each pair. The extra kick falls half a beat
    // after the one at beat 2.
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
      // The off-beat hats are the louder ones, in time with the chord stabs.
      hat.gain = h % 2 == 1 ? 0.22f : 0.13f;
      hat.pan = 0.25f;
      t.Play(bar0 + beat * 0.5f * static_cast<float>(h), 0.025f, hat, ++seed);
    }
  }
  for (const Step& s : melody) {
    // Bars and beats to seconds: bar 3, beat 1.5 is 0.4 * (12 + 1.5) = 5.4 s.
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
    // Sounds for 85% of its length, so that repeated or neighbouring notes stay apart.
    t.Play(at, beat * s.len * 0.85f, lead);
    Voice shine = lead;
    shine.wave = Wave::Sine;
    shine.freq = Note(s.note + 12);
    shine.env = {0.003f, 0.1f, 0.f, 0.1f};
    shine.gain = 0.08f;
    t.Play(at, beat * s.len * 0.85f, shine);
  }
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const SoundList& SoundRecipes() {
  using eng::synth::SoundRecipe;
  // The recipe's braces take loop before peak, unlike the parameters here. Only the music passes
  // loop.
  auto recipe = [](float seconds, float peak, std::function<void(Track&)> compose, bool loop = false) {
    return std::make_shared<const SoundRecipe>(SoundRecipe{seconds, loop, peak, std::move(compose)});
  };
  // Static, so the lambdas below can use the tunes without a capture whenever a recipe is composed
  // later.
  static const Tune kWin = {{C4 + 12, 0.3f}, {E4 + 12, 0.3f}, {G4 + 12, 0.32f}, {C4 + 24, 0.36f}};
  static const Tune kLose = {{G4, 0.34f}, {Eb4, 0.34f}, {D4, 0.34f}, {C4, 0.36f}};
  static const SoundList list = {
      {"Audio/Merge Success", recipe(0.75f, 0.8f, MergeSuccess)},
      {"Audio/Merge Fail", recipe(0.45f, 0.7f, MergeFail)},
      {"Audio/Punch",
       recipe(0.22f, 0.85f, [](Track& t) { Thump(t, 0.22f, 170.f, 55.f, 2600.f, 0.55f, 21); })},
      {"Audio/Kick", recipe(0.32f, 0.85f, [](Track& t) { Thump(t, 0.32f, 110.f, 38.f, 700.f, 0.7f, 33); })},
      {"Audio/Win",
       recipe(JingleSeconds(kWin, 0.11f, 0.5f), 0.8f, [](Track& t) { Jingle(t, kWin, 0.11f, 0.5f, true); })},
      {"Audio/Lose", recipe(JingleSeconds(kLose, 0.26f, 0.7f), 0.8f,
                            [](Track& t) { Jingle(t, kLose, 0.26f, 0.7f, false); })},
      {"Audio/Spawn", recipe(0.16f, 0.75f, Spawn)},
      {"Audio/Coin", recipe(0.5f, 0.75f, Coin)},
      {"Audio/Countdown", recipe(0.22f, 0.7f, Countdown)},
      {"Audio/Click", recipe(0.05f, 0.6f, Click)},
      {"Audio/LevelUp", recipe(1.1f, 0.8f, LevelUp)},
      {"Audio/Music", recipe(kMusicSeconds, 0.6f, Music, true)},
  };
  return list;
}

void RegisterSoundCatalogue(eng::World& world) {
  // The paths are the keys that sounds are loaded by; a renamed one has to change at its callers
  // too, such as Audio/Click below.
  auto& clips = eng::AudioClips::Of(world);
  for (const auto& [path, recipe] : SoundRecipes()) clips.Register(path, recipe);
}

void InstallClickSound(eng::World& world) {
  eng::UiEvents* ui = world.GetService<eng::UiEvents>();
  if (!ui) return;
  // Takes the place of a handler set earlier. It holds the world by reference, so the world has to
  // outlive it.
  ui->onAnyClick = [&world](eng::UiButton&) {
    // Looked up on each click, so a change of the sound setting counts from the next one.
    const GameValuesNew* values = GameValuesNew::InWorld(world, GameValuesNew::values);
    // Without game values the stored volume decides, 1 if none is saved. Without a store the click
    // sounds; that test comes first so that GetStore is not reached.
    const bool on =
        values ? values->soundOn : !world.HasStore() || world.GetStore().GetFloat("sound_volume", 1.f) > 0.f;
    if (!on) return;
    // One source for every click, kept across scene loads.
    eng::SceneObject* obj = world.Find("ClickSound");
    // Made on the first audible click; later ones find it by name.
    if (!obj) {
      obj = &world.Create("ClickSound");
      obj->Add<eng::AudioSource>();
      world.KeepAlive(obj);
    }
    if (auto* source = obj->Get<eng::AudioSource>())
      source->PlayOneShot(eng::AudioClips::Load(world, "Audio/Click"));
  };
}

}  // namespace game
