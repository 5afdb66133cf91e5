/*
 * Builds the four particle effect templates of the playground once and hands out the same set on
 * each call. A row of numbers per effect becomes an EmitterLook, which MakeEffect wraps in a
 * template whose callback copies it onto a new emitter.
 */
#include "Scenes/Effects.h"

#include "render/ParticleEmitter.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace game {
namespace {

// Filled by position in PlaygroundEffects, so reordering or inserting a field shifts the meaning
// of the numbers in each row.
struct EmitterLook {
  int burst;
  float lifetime;
  float speed;
  float spread;
  float gravity;
  float startSize, endSize;
  glm::vec4 startColour, endColour;
  bool additive;
};

// The callback holds its own copy of the look, because it can run long after the argument is gone.
eng::TemplateRef MakeEffect(const char* name, EmitterLook look) {
  return eng::MakeTemplate(name, [look](eng::SceneObject& root) {
    auto& e = root.Add<eng::ParticleEmitter>();
    e.burstCount = look.burst;
    e.lifetime = look.lifetime;
    e.lifetimeVariation = 0.3f;
    e.speed = look.speed;
    e.speedVariation = 0.4f;
    e.spread = look.spread;
    e.gravity = look.gravity;
    e.radius = 0.2f;
    e.startSize = look.startSize;
    e.endSize = look.endSize;
    e.startColour = look.startColour;
    e.endColour = look.endColour;
    e.additive = look.additive;
    e.destroyWhenDone = true;
    root.GetWorld().Destroy(&root, kEffectLifetime);
  });
}

}  // namespace

// Rows must follow the member order of EffectTemplates: spawn, smoke, merge, upgrade. The static
// is built on the first call, so the returned reference stays valid afterwards.
const EffectTemplates& PlaygroundEffects() {
  static const EffectTemplates effects{
      MakeEffect(
          "vfx_Spawn",
          {16, 0.6f, 2.5f, 40.f, 3.f, 0.25f, 0.05f, {1.f, 0.95f, 0.6f, 1.f}, {1.f, 0.8f, 0.3f, 0.f}, true}),
      MakeEffect("vfx_Smoke", {10,
                               0.7f,
                               1.2f,
                               80.f,
                               -0.5f,
                               0.35f,
                               0.7f,
                               {0.85f, 0.85f, 0.85f, 0.8f},
                               {0.7f, 0.7f, 0.7f, 0.f},
                               false}),
      MakeEffect(
          "vfx_Merge",
          {28, 0.8f, 3.5f, 60.f, 4.f, 0.3f, 0.f, {1.f, 0.85f, 0.2f, 1.f}, {1.f, 0.4f, 0.1f, 0.f}, true}),
      MakeEffect(
          "vfx_upgrade",
          {24, 1.0f, 2.f, 20.f, -1.f, 0.25f, 0.05f, {0.4f, 0.9f, 1.f, 1.f}, {0.2f, 0.5f, 1.f, 0.f}, true}),
  };
  return effects;
}

}  // namespace game
