/*
 * Assembles boxers from primitive meshes according to a fighter record's look.
 * FighterModelTemplate stores a copy of the look in a template, and AllyModelTemplates does so for
 * a whole ally table. The template's callback runs BuildBoxer, which scales the root, creates
 * fourteen fixed body parts, then lets the helpers add headgear, belt and accessories, and finally
 * hangs flames on the gloves. Mesh pieces are made through Part, and the order of those calls is
 * the child order that other code indexes.
 */
#include "Scenes/FighterModels.h"

#include <cmath>
#include <string_view>

#include "TurnOffTool.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEmitter.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace game {
namespace {

const glm::vec4 kShoeColour{0.12f, 0.12f, 0.14f, 1.f};
const glm::vec4 kEyeColour{0.05f, 0.05f, 0.07f, 1.f};
const glm::vec4 kGold{1.f, 0.78f, 0.2f, 1.f};
const glm::vec4 kSilver{0.8f, 0.82f, 0.86f, 1.f};
const glm::vec4 kLeather{0.42f, 0.25f, 0.12f, 1.f};

// Adds one mesh piece as a direct child of root, so each call takes the next child index. Position
// and size are in unscaled model units; the root's scale enlarges the whole figure together.
eng::SceneObject& Part(eng::SceneObject& root, const char* name, const char* mesh, glm::vec4 colour,
                       glm::vec3 size, glm::vec3 at, glm::vec3 euler = glm::vec3(0.f)) {
  auto& part = root.GetWorld().Create(name, &root);
  part.SetLocalPosition(at);
  if (euler != glm::vec3(0.f)) part.SetLocalEulerAngles(euler);
  part.Add<eng::MeshRenderer>(mesh, colour, size);
  return part;
}

// Scales the colour channels only and keeps alpha, so a solid colour stays solid: 0.5 grey at f =
// 0.8 becomes 0.4 grey with the same alpha.
glm::vec4 Darker(glm::vec4 c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// Kinds are matched by exact text. An empty or unknown kind adds no child, so indices after the
// fixed body parts depend on the look.
void Headgear(eng::SceneObject& root, std::string_view kind, glm::vec4 trunks) {
  if (kind == "band") {
    Part(root, "Headband", "cylinder", {0.95f, 0.95f, 0.95f, 1.f}, {0.74f, 0.08f, 0.74f}, {0.f, 1.3f, 0.f});
  } else if (kind == "bandana") {
    Part(root, "Bandana", "cylinder", trunks, {0.75f, 0.12f, 0.75f}, {0.f, 1.33f, 0.f});
  } else if (kind == "helmet") {
    Part(root, "Helmet", "sphere", Darker(trunks, 0.8f), {0.8f, 0.62f, 0.8f}, {0.f, 1.32f, -0.04f});
  } else if (kind == "crown") {
    Part(root, "Crown", "cylinder", kGold, {0.5f, 0.16f, 0.5f}, {0.f, 1.5f, 0.f});
    // The points stand at x = -0.16, 0 and 0.16, towards +z, the side the model faces.
    for (int i = 0; i < 3; ++i)
      Part(root, "CrownPoint", "cone", kGold, {0.1f, 0.16f, 0.1f},
           {-0.16f + 0.16f * static_cast<float>(i), 1.64f, 0.16f});
  }
}

// Only "none" leaves the belt off. Text other than "leather" or "silver", an empty one included,
// ends up gold, which is also how "jewelled" gets its gold band.
void Belt(eng::SceneObject& root, std::string_view kind) {
  if (kind == "none") return;
  const glm::vec4 colour = kind == "leather" ? kLeather : kind == "silver" ? kSilver : kGold;
  Part(root, "Belt", "cylinder", colour, {0.58f, 0.1f, 0.4f}, {0.f, 0.52f, 0.f});
  Part(root, "BeltPlate", "roundedBox", kind == "leather" ? kGold : colour, {0.2f, 0.14f, 0.05f},
       {0.f, 0.52f, 0.2f});
  // Colour runs with i from blue (0.2, 0.3, 0.9) at the left to red (0.9, 0.3, 0.3) at the right.
  if (kind == "jewelled")
    for (int i = 0; i < 3; ++i)
      Part(root, "Jewel", "sphere",
           glm::vec4(0.2f + 0.35f * static_cast<float>(i), 0.3f, 0.9f - 0.3f * static_cast<float>(i), 1.f),
           glm::vec3(0.06f), {-0.06f + 0.06f * static_cast<float>(i), 0.52f, 0.23f});
}

// Runs once per entry of the look's list: a kind listed twice is built twice, and an unknown one
// adds nothing.
void Accessory(eng::SceneObject& root, std::string_view kind, const FighterLook& look) {
  const glm::vec4 trunks = ParseColour(look.trunksColour);
  if (kind == "cape") {
    Part(root, "Cape", "box", Darker(trunks, 0.9f), {0.62f, 0.8f, 0.04f}, {0.f, 0.72f, -0.22f},
         {-8.f, 0.f, 0.f});
  } else if (kind == "horns") {
    Part(root, "HornL", "cone", {0.95f, 0.92f, 0.85f, 1.f}, {0.1f, 0.24f, 0.1f}, {-0.2f, 1.5f, 0.f},
         {0, 0, 20});
    Part(root, "HornR", "cone", {0.95f, 0.92f, 0.85f, 1.f}, {0.1f, 0.24f, 0.1f}, {0.2f, 1.5f, 0.f},
         {0, 0, -20});
  } else if (kind == "aura") {
    Part(root, "Aura", "sphere", {1.f, 0.85f, 0.3f, 0.22f}, {1.4f, 1.9f, 1.2f}, {0.f, 0.8f, 0.f});
  } else if (kind == "stars") {
    for (int i = 0; i < 3; ++i) {
      // 2.0944 radians is a third of a turn, so the stars ring the head evenly; i = 1 lands at
      // about x = -0.15, z = 0.26.
      const float a = 2.0944f * static_cast<float>(i);
      Part(root, "Star", "sphere", kGold, glm::vec3(0.09f), {0.3f * std::cos(a), 1.72f, 0.3f * std::sin(a)});
    }
  } else if (kind == "shoulderPads") {
    Part(root, "PadL", "sphere", kSilver, {0.26f, 0.16f, 0.26f}, {-0.3f, 1.02f, 0.f});
    Part(root, "PadR", "sphere", kSilver, {0.26f, 0.16f, 0.26f}, {0.3f, 1.02f, 0.f});
  } else if (kind == "mask") {
    Part(root, "Mask", "roundedBox", {0.1f, 0.1f, 0.12f, 1.f}, {0.6f, 0.12f, 0.08f}, {0.f, 1.26f, 0.3f});
  } else if (kind == "spikes") {
    for (int i = 0; i < 2; ++i)
      Part(root, "Spike", "cone", kSilver, {0.08f, 0.18f, 0.08f}, {i == 0 ? -0.3f : 0.3f, 1.1f, 0.f});
  } else if (kind == "chains") {
    Part(root, "Chain", "torus", kSilver, {0.46f, 0.1f, 0.46f}, {0.f, 1.04f, 0.f});
  } else if (kind == "scar") {
    Part(root, "Scar", "box", {0.6f, 0.15f, 0.15f, 1.f}, {0.03f, 0.16f, 0.02f}, {0.12f, 1.22f, 0.34f},
         {0.f, 0.f, 25.f});
  }
}

// A flame that burns on a glove while its object is active: a steady stream of additive particles
// rising from it. `hot` is the second, fiercer stage (bigger, white-blue core).
eng::SceneObject& GloveFlame(eng::SceneObject& glove, const char* name, bool hot) {
  // Parented to the glove, not the root, so the flame moves with the glove and leaves the root's
  // child indices alone.
  auto& obj = glove.GetWorld().Create(name, &glove);
  obj.SetLocalPosition({0.f, 0.1f, 0.f});
  auto& e = obj.Add<eng::ParticleEmitter>();
  e.burstCount = hot ? 10 : 6;
  e.rate = hot ? 60.f : 55.f;
  e.duration = 1.0e6f;  // for as long as the flame is lit
  e.lifetime = 0.45f;
  e.lifetimeVariation = 0.4f;
  e.speed = hot ? 1.6f : 1.1f;
  e.speedVariation = 0.5f;
  e.spread = 25.f;
  e.gravity = -1.5f;  // hot air: the flame licks upwards
  e.radius = hot ? 0.14f : 0.1f;
  e.startSize = hot ? 0.34f : 0.3f;
  e.endSize = 0.03f;
  e.startColour = hot ? glm::vec4(0.75f, 0.9f, 1.f, 1.f) : glm::vec4(1.f, 0.78f, 0.22f, 1.f);
  e.endColour = hot ? glm::vec4(0.3f, 0.45f, 1.f, 0.f) : glm::vec4(1.f, 0.22f, 0.05f, 0.f);
  e.additive = true;
  // Starts dark; whoever lights the flame activates this object, which is why the caller needs the
  // returned reference.
  obj.SetActive(false);
  return obj;
}

// Flames on both gloves: fire1s light above gauge 0.4, fire2s above 0.8 (the battle drives them; the
// tool keeps them off anywhere else).
void Flames(eng::SceneObject& root, eng::SceneObject& gloveL, eng::SceneObject& gloveR) {
  // The tool keeps plain pointers to the flame objects, two per list with the left glove first, so
  // they must not be used once the model is destroyed.
  auto& tool = root.Add<TurnOffTool>();
  for (eng::SceneObject* glove : {&gloveL, &gloveR}) {
    tool.fire1s.push_back(&GloveFlame(*glove, "Fire1", false));
    tool.fire2s.push_back(&GloveFlame(*glove, "Fire2", true));
  }
}

// The first fourteen Part calls must keep their order and come before the optional pieces: hits
// look up the head as child 3 (kModelHitChild), and kModelMinChildren counts these parts. A new
// fixed part belongs after the eyes, with that count raised.
void BuildBoxer(eng::SceneObject& root, const FighterLook& look) {
  const glm::vec4 skin = ParseColour(look.bodyColour);
  const glm::vec4 gloves = ParseColour(look.gloveColour);
  const glm::vec4 trunks = ParseColour(look.trunksColour);
  // NaN, infinity, zero and negative sizes fall back to 1, so a bad record still yields a visible
  // model of normal size.
  const float size = std::isfinite(look.size) && look.size > 0.0 ? static_cast<float>(look.size) : 1.f;
  root.SetLocalScale(glm::vec3(size));

  auto& body = Part(root, "Body", "capsule", skin, {0.56f, 0.62f, 0.38f}, {0.f, 0.78f, 0.f});  // 0
  // One soft ground shadow per fighter, cast from its body.
  auto& bodyRenderer = *body.Get<eng::MeshRenderer>();
  bodyRenderer.castShadow = true;
  bodyRenderer.shadowRadius = 0.55f;
  Part(root, "Trunks", "roundedBox", trunks, {0.54f, 0.28f, 0.38f}, {0.f, 0.4f, 0.f});          // 1
  Part(root, "Neck", "cylinder", Darker(skin, 0.92f), {0.2f, 0.12f, 0.2f}, {0.f, 1.08f, 0.f});  // 2
  Part(root, "Head", "sphere", skin, glm::vec3(0.62f), {0.f, 1.3f, 0.f});  // 3: hits land here
  // Both gloves are kept by reference because Flames attaches to them at the end.
  auto& gloveL = Part(root, "GloveL", "sphere", gloves, glm::vec3(0.36f), {-0.3f, 0.98f, 0.3f});          // 4
  auto& gloveR = Part(root, "GloveR", "sphere", gloves, glm::vec3(0.36f), {0.3f, 0.98f, 0.3f});           // 5
  Part(root, "ArmL", "capsule", skin, {0.14f, 0.36f, 0.14f}, {-0.33f, 0.88f, 0.12f}, {-50.f, 0.f, 0.f});  // 6
  Part(root, "ArmR", "capsule", skin, {0.14f, 0.36f, 0.14f}, {0.33f, 0.88f, 0.12f}, {-50.f, 0.f, 0.f});   // 7
  Part(root, "LegL", "capsule", skin, {0.15f, 0.28f, 0.15f}, {-0.14f, 0.2f, 0.f});                        // 8
  Part(root, "LegR", "capsule", skin, {0.15f, 0.28f, 0.15f}, {0.14f, 0.2f, 0.f});                         // 9
  Part(root, "ShoeL", "roundedBox", kShoeColour, {0.18f, 0.1f, 0.3f}, {-0.14f, 0.05f, 0.04f});  // 10
  Part(root, "ShoeR", "roundedBox", kShoeColour, {0.18f, 0.1f, 0.3f}, {0.14f, 0.05f, 0.04f});   // 11
  Part(root, "EyeL", "sphere", kEyeColour, glm::vec3(0.07f), {-0.11f, 1.35f, 0.29f});           // 12
  Part(root, "EyeR", "sphere", kEyeColour, glm::vec3(0.07f), {0.11f, 1.35f, 0.29f});            // 13
  // Optional pieces follow in a set order of headgear, belt, accessories. With no headgear the
  // belt, if there is one, takes index 14; with a headband it takes 15.
  Headgear(root, look.headgear, trunks);
  Belt(root, look.belt);
  for (const auto& a : look.accessories) Accessory(root, a, look);
  Flames(root, gloveL, gloveR);
}

}  // namespace

// The look is copied into the callback, so the template does not depend on the record staying
// alive, and later edits to the record do not reach it. An empty model key only changes the
// template's name, to "fighter".
eng::TemplateRef FighterModelTemplate(const CharacterNew& fighter) {
  const std::string name = fighter.model.empty() ? std::string("fighter") : fighter.model;
  return eng::MakeTemplate(name, [look = fighter.look](eng::SceneObject& root) { BuildBoxer(root, look); });
}

// Makes a separate call for each ally, even when two share a model key, since their looks may
// differ. An empty table gives an empty list.
std::vector<eng::TemplateRef> AllyModelTemplates(const std::vector<AllyNew>& allies) {
  std::vector<eng::TemplateRef> out;
  out.reserve(allies.size());
  for (const auto& a : allies) out.push_back(FighterModelTemplate(a));
  return out;
}

}  // namespace game
