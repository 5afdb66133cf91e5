/*
 * Tracks the sounds a source has started and passes its calls on to the world's AudioOutput.
 * Whether a sound still plays is worked out from its start time and length, not asked of the
 * output. Play and PlayOneShot both go through Start, which adds to sounds_; OnFrame drops those
 * that ran out, sends the volume when it differs from the last one sent, and switches its own
 * frame calls off once nothing is left. One pause flag and one pause time serve all the sounds
 * together.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClip.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

namespace {
float Unit(float v) {
  return v > 0.f ? std::min(v, 1.f) : 0.f;
}  // NaN gives 0
}  // namespace

float AudioSource::Now() const {
  return GetWorld().GetTime().realTime;
}

float AudioSource::EffectiveVolume() const {
  return mute ? 0.f : Unit(volume);
}

bool AudioSource::Live(const Sound& s, float now) const {
  // While paused, time stands still at pausedAt_, so no sound runs out however long the pause
  // lasts. A clip of length 0 that does not loop is never live.
  const float at = paused_ ? pausedAt_ : now;
  return s.loop || at - s.started < s.length;
}

void AudioSource::Prune() {
  const float now = Now();
  std::erase_if(sounds_, [&](const Sound& s) { return !Live(s, now); });
  if (sounds_.empty()) paused_ = false;
}

bool AudioSource::CanPlay(const char* what) {
  if (IsActiveAndEnabled()) return true;
  if (!warned_) {
    warned_ = true;
    GetWorld().GetLog().Warning(std::string("AudioSource on '") + Object().name + "' cannot " + what +
                                " while disabled or inactive");
  }
  return false;
}

void AudioSource::Start(const AudioClip& c, float scale, bool asLoop, bool oneShot) {
  if (paused_) {
    // A new sound on a paused source resumes what it had: the source plays as a whole.
    UnPause();
  }
  const float v = EffectiveVolume();
  Sound s;
  s.voice = AudioOutput::Of(GetWorld()).Play(c, v * scale, asLoop, music);
  s.started = Now();
  s.length = c.length;
  s.scale = scale;
  s.loop = asLoop;
  s.oneShot = oneShot;
  sounds_.push_back(s);
  sentVolume_ = v;
  // OnFrame switches frame calls off when the source falls silent, so each start switches them on
  // again.
  ResumeFrames();
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  if (!clip) {
    if (!warned_) {
      warned_ = true;
      GetWorld().GetLog().Warning("AudioSource on '" + Object().name + "' has no clip to play");
    }
    return;
  }
  // Restart: the clip stops, one-shots go on.
  AudioOutput& out = AudioOutput::Of(GetWorld());
  for (auto& s : sounds_)
    if (!s.oneShot) out.Stop(s.voice);
  std::erase_if(sounds_, [](const Sound& s) { return !s.oneShot; });
  Start(*clip, 1.f, loop, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!CanPlay("play a one-shot")) return;
  if (!oneShot) {
    GetWorld().GetLog().Warning("AudioSource on '" + Object().name + "': PlayOneShot without a clip");
    return;
  }
  Start(*oneShot, Unit(volumeScale), false, true);
}

void AudioSource::Stop() {
  // An idle source returns before AudioOutput::Of, which would install an output in a world that
  // has none.
  if (sounds_.empty()) {
    paused_ = false;
    return;
  }
  AudioOutput& out = AudioOutput::Of(GetWorld());
  for (auto& s : sounds_) out.Stop(s.voice);
  sounds_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  // Sounds that ran out go first, so a source with nothing left to play does not become paused.
  Prune();
  if (paused_ || sounds_.empty()) return;
  paused_ = true;
  pausedAt_ = Now();
  AudioOutput& out = AudioOutput::Of(GetWorld());
  for (auto& s : sounds_) out.Pause(s.voice);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  const float away = Now() - pausedAt_;
  paused_ = false;
  AudioOutput& out = AudioOutput::Of(GetWorld());
  for (auto& s : sounds_) {
    // Moving the start by the time away keeps the position: started at 10 s, paused at 12 s and
    // resumed at 20 s, it counts as started at 18 s, still 2 s in.
    s.started += away;
    out.Resume(s.voice);
  }
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  const float now = Now();
  return std::any_of(sounds_.begin(), sounds_.end(), [&](const Sound& s) { return Live(s, now); });
}

void AudioSource::OnEnabled() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnFrame() {
  Prune();
  if (sounds_.empty()) {
    PauseFrames();  // a silent source has nothing to follow until it plays again
    return;
  }
  const float v = EffectiveVolume();
  if (v == sentVolume_) return;
  AudioOutput& out = AudioOutput::Of(GetWorld());
  for (auto& s : sounds_) out.SetVolume(s.voice, v * s.scale);
  sentVolume_ = v;
}

}  // namespace eng
