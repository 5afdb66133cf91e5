#pragma once
// Fighter models: toy boxers built from primitive meshes, dressed from a record's look (colours,
// headgear, belt, accessories) and scaled by its size, which grows with the level. A model faces +z;
// the playground turns it to the camera. Children in order: 0 body, 1 trunks, 2 neck, 3 head (where
// hits land), 4/5 gloves, 6/7 arms, 8/9 legs, 10/11 shoes, 12/13 eyes, then headgear, belt and the
// accessories in the look's order.
#include <vector>

#include "FighterLook.h"

namespace game {

inline constexpr int kModelHitChild = 3;
inline constexpr int kModelMinChildren = 14;

// The model of one fighter (ally or enemy); its name is the record's model key.
eng::TemplateRef FighterModelTemplate(const CharacterNew& fighter);
// One model per ally level: entry k is the model of allies[k].
std::vector<eng::TemplateRef> AllyModelTemplates(const std::vector<AllyNew>& allies);

}  // namespace game
