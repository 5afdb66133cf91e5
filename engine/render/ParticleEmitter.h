#pragma once
// Simple simulated particles for effects (smoke puffs, merge sparks, hits). Play() emits a burst, then
// `rate` particles a second for `duration` seconds; particles move in world space under gravity,
// shrink or grow from startSize to endSize and fade from startColour to endColour over their life.
// Steps in scaled time at the emitter's per-frame call; emission asked for by Play() (or by
// playOnAwake when the behaviour is enabled) happens at that call, so settings made right after Add()
// apply. With destroyWhenDone the object destroys itself once emission is over and the last particle
// died. Each emitter draws from its own random source seeded by its object's id: effects never shift
// the game's random sequence.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "app/Random.h"
#include "scene/Behaviour.h"

namespace eng {

class ParticleEmitter : public Behaviour {
 public:
  struct Particle {
    glm::vec3 position{0.f};  // world
    glm::vec3 velocity{0.f};  // world units per second
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.f;  // diameter in world units, at this age
    glm::vec4 colour{1.f};
  };

  int burstCount = 12;                 // particles at each Play
  float rate = 0.f;                    // particles per second after the burst
  float duration = 0.f;                // seconds of `rate` emission
  float lifetime = 0.8f;               // seconds
  float lifetimeVariation = 0.f;       // 0..1: a particle lives lifetime x [1 - variation, 1]
  float speed = 2.f;                   // world units per second
  float speedVariation = 0.f;          // 0..1: start speed x [1 - variation, 1]
  float gravity = 0.f;                 // world units per second squared, along world -y
  glm::vec3 direction{0.f, 1.f, 0.f};  // the cone's axis, in the object's space
  float spread = 30.f;                 // the cone's half-angle, degrees: 180 sends particles every way
  float radius = 0.f;                  // particles start within this distance of the object's position
  float startSize = 0.3f, endSize = 0.f;
  glm::vec4 startColour{1.f}, endColour{1.f, 1.f, 1.f, 0.f};
  bool additive = false;  // blend hint for the renderer
  bool playOnAwake = true;
  bool destroyWhenDone = false;
  int maxParticles = 512;

  void Play();   // restarts: a burst, then `duration` seconds of `rate`
  void Stop();   // ends emission; live particles finish their lives
  void Clear();  // drops live particles
  bool IsEmitting() const { return pendingBurst_ || emitTimeLeft_ > 0.f; }
  bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void Spawn(int count);
  glm::vec3 RandomDirection();

  std::vector<Particle> particles_;
  Random random_;
  bool pendingBurst_ = false;
  float emitTimeLeft_ = 0.f;
  float emitCarry_ = 0.f;  // fraction of a particle owed by `rate`
  bool played_ = false;    // played since enabled, for destroyWhenDone
};

}  // namespace eng
