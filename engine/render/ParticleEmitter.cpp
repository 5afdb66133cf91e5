/*
 * Simulates a list of particles, one step per OnFrame. Play only marks a burst as pending; the
 * next OnFrame moves the live particles, then turns the burst and the steady rate into Spawn
 * calls, and finally checks whether the object is done. Spawn takes its random values from the
 * emitter's own source, so adding or reordering draws changes how an effect looks for a given
 * object id.
 */
#include "render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

namespace {
float Unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
float NonNegative(float v) {
  return std::isfinite(v) && v > 0.f ? v : 0.f;
}
}  // namespace

void ParticleEmitter::OnCreated() {
  // Unsigned 64-bit arithmetic wraps, and multiplying by an odd constant keeps different ids on
  // different seeds.
  random_.Seed(Object().Id() * 0x9E3779B97F4A7C15ull + 0x5eed);
}

void ParticleEmitter::OnEnabled() {
  if (playOnAwake) Play();
}

void ParticleEmitter::OnDisabled() {
  Stop();
  Clear();
  // Otherwise an emitter with playOnAwake off would count as finished when enabled again, before
  // any new Play.
  played_ = false;
}

void ParticleEmitter::Play() {
  // Live particles stay; only the emission state restarts.
  pendingBurst_ = true;  // the settings are read when it happens
  emitTimeLeft_ = 0.f;
  emitCarry_ = 0.f;
  played_ = true;
}

void ParticleEmitter::Stop() {
  pendingBurst_ = false;
  emitTimeLeft_ = 0.f;
  emitCarry_ = 0.f;
}

void ParticleEmitter::Clear() {
  particles_.clear();
}

glm::vec3 ParticleEmitter::RandomDirection() {
  glm::vec3 axis = std::isfinite(glm::dot(direction, direction)) && glm::dot(direction, direction) > 1e-12f
                       ? glm::normalize(direction)
                       : glm::vec3(0.f, 1.f, 0.f);
  // A spread of 30 gives cosTheta between about 0.866 and 1; 180 gives -1 to 1, the whole sphere.
  const float half = glm::radians(std::isfinite(spread) ? std::clamp(spread, 0.f, 180.f) : 0.f);
  // Uniform over the spherical cap around the axis.
  const float cosTheta = 1.f - random_.Value() * (1.f - std::cos(half));
  // Rounding can push the difference slightly below zero, which would make the root NaN.
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const float phi = random_.Value() * glm::two_pi<float>();
  // The cross product vanishes when both vectors are parallel, so a steep axis switches to x as
  // helper.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
  const glm::vec3 v = glm::cross(axis, u);
  const glm::vec3 local = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
  return Object().Rotation() * local;
}

void ParticleEmitter::Spawn(int count) {
  const float life = NonNegative(lifetime);
  if (life <= 0.f) return;
  // Zero when the list is full, or when maxParticles was lowered below the live count.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const glm::vec3 origin = Object().Position();
  for (int i = 0; i < count; ++i) {
    Particle p;
    const glm::vec3 dir = RandomDirection();
    p.position = origin;
    if (radius > 0.f && std::isfinite(radius)) {
      const glm::vec3 off(random_.Range(-1.f, 1.f), random_.Range(-1.f, 1.f), random_.Range(-1.f, 1.f));
      const float len = glm::length(off);
      // off supplies only a direction, the distance being drawn separately; a near-zero off cannot
      // be normalised, so the particle starts at the origin.
      if (len > 1e-6f) p.position += off / len * (radius * random_.Value());
    }
    p.velocity = dir * NonNegative(speed) * (1.f - Unit(speedVariation) * random_.Value());
    p.lifetime = life * (1.f - Unit(lifetimeVariation) * random_.Value());
    // Full variation can give a lifetime of 0, and OnFrame divides by it.
    if (p.lifetime <= 0.f) continue;
    p.size = startSize;
    p.colour = startColour;
    particles_.push_back(p);
  }
}

void ParticleEmitter::OnFrame() {
  const float dt = GetWorld().GetTime().deltaTime;
  // Age and move what lives, then emit: a newborn particle shows where it was born.
  const glm::vec3 pull(0.f, -(std::isfinite(gravity) ? gravity : 0.f), 0.f);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
    // Size and colour are worked out afresh from the current settings, so changing those also
    // affects live particles.
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    p.size = startSize + (endSize - startSize) * t;
    p.colour = startColour + (endColour - startColour) * t;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (pendingBurst_) {
    pendingBurst_ = false;
    emitTimeLeft_ = NonNegative(duration);
    Spawn(std::max(0, burstCount));
  }
  if (emitTimeLeft_ > 0.f) {
    // Credits only the emission time that is left: with 0.1 s left and a 0.25 s frame, 0.1 s
    // counts.
    const float span = std::min(dt, emitTimeLeft_);
    emitTimeLeft_ -= dt;
    if (emitTimeLeft_ < 0.f) emitTimeLeft_ = 0.f;
    emitCarry_ += NonNegative(rate) * span;
    // At rate 10 and a 0.25 s frame, 2.5 are owed: 2 spawn and 0.5 is carried, so the next frame
    // spawns 3. Capping the carry at 1 stops a backlog when maxParticles limits n.
    const int n = static_cast<int>(std::min(emitCarry_, static_cast<float>(maxParticles)));
    emitCarry_ = std::min(emitCarry_ - static_cast<float>(n), 1.f);
    Spawn(n);
  }

  if (destroyWhenDone && played_ && !IsAlive()) GetWorld().Destroy(&Object());
}

}  // namespace eng
