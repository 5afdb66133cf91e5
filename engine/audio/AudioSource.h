#pragma once
// A sound source on a scene object: a clip it plays, loops or pauses, and one-shots on top. Sound goes
// to the world's AudioOutput; playing state follows the clips' lengths in real (unscaled) time, so a
// slow-motion time scale does not stretch sounds. Disabling the source (or deactivating its object)
// stops it; with playOnAwake it starts its clip each time it is enabled. Changes of volume or mute
// reach the sounds in progress at the source's next per-frame call.
#include <memory>
#include <vector>

#include "audio/AudioOutput.h"
#include "scene/Behaviour.h"

namespace eng {

class AudioClip;

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;  // 0..1
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;   // plays silently
  bool music = false;  // background music rather than an effect

  // Starts `clip` from its beginning (restarting it if it plays). A source without a clip, or one that
  // is disabled or on an inactive object, plays nothing and logs one line.
  void Play();
  // Plays `oneShot` once at volume x volumeScale, on top of whatever plays; `clip` is left as it is.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
  void Stop();   // everything this source plays
  void Pause();  // everything this source plays, keeping the position
  void UnPause();
  // True while the clip or a one-shot plays (not while paused).
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  struct Sound {
    AudioOutput::Voice voice = 0;
    float started = 0.f;  // real time it started, moved on by pauses
    float length = 0.f;
    float scale = 1.f;
    bool loop = false;
    bool oneShot = false;
  };
  float Now() const;
  float EffectiveVolume() const;
  bool Live(const Sound& s, float now) const;
  bool CanPlay(const char* what);
  void Start(const AudioClip& c, float scale, bool asLoop, bool oneShot);
  void Prune();

  std::vector<Sound> sounds_;
  bool paused_ = false;
  float pausedAt_ = 0.f;
  float sentVolume_ = -1.f;  // the volume the sounds in progress were given
  bool warned_ = false;
};

}  // namespace eng
