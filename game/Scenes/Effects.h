#pragma once
// Effect templates of the playground: short-lived objects with a particle emitter that destroy
// themselves after their lifetime. Their emitters point up in world space, so they carry no rotation
// of their own: "the template's rotation" is the identity.
#include "scene/Template.h"

namespace game {

struct EffectTemplates {
  eng::TemplateRef spawn;    // a fighter drops onto the field
  eng::TemplateRef smoke;    // a fighter lands after a drag
  eng::TemplateRef merge;    // two fighters become one
  eng::TemplateRef upgrade;  // a fighter is raised by the monster upgrade
};

// Seconds an effect object lives (each also ends once its last particle died).
inline constexpr float kEffectLifetime = 1.5f;

const EffectTemplates& PlaygroundEffects();

}  // namespace game
