#pragma once
// What the behaviours that show fighters need of their looks: a colour from a look's "#RRGGBB", and
// the model factory the scene builders hand them (the models themselves are scene content).
#include <functional>
#include <glm/vec4.hpp>
#include <string>

#include "Classes/CharacterNew.h"
#include "scene/Template.h"

// Makes the model of one fighter (ally or enemy).
using ModelTemplateFactory = std::function<eng::TemplateRef(const CharacterNew& fighter)>;

namespace game {

// "#RRGGBB" as an opaque colour; anything else is mid grey.
glm::vec4 ParseColour(const std::string& hex);

}  // namespace game
