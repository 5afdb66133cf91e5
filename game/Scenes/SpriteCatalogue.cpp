/*
 * Builds drawn shapes from flat parts (circles, rectangles, a backing, text) and registers a maker
 * for each under its sprite key. Parts are listed from back to front, in coordinates centred on 0
 * with y growing downwards. The coin and ring are fixed, while a portrait is worked out from a
 * fighter's place in its table and a level, so the tables must be filled before RegisterPortraits
 * runs.
 */
#include "Scenes/SpriteCatalogue.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <string>

#include "Classes/FighterTables.h"
#include "ui/Sprites.h"

namespace game {
namespace {

using Part = eng::SpritePart;

// HSV (all 0..1) to RGBA.
glm::vec4 Hsv(float h, float s, float v) {
  // Keeps only the fraction, so a hue may run past 1: 1.029 becomes 0.029.
  h = h - std::floor(h);
  const float k[3] = {5.f, 3.f, 1.f};
  glm::vec4 out{1.f};
  for (int i = 0; i < 3; ++i) {
    // Each channel drops from v by up to v * s, depending on its distance round the hue circle. At
    // h = 0, red has x = 5 and keeps v, while green (3) and blue (1) fall to v * (1 - s): pure
    // red. Alpha stays 1.
    const float x = std::fmod(k[i] + h * 6.f, 6.f);
    out[i] = v - v * s * std::clamp(std::min(x, 4.f - x), 0.f, 1.f);
  }
  return out;
}

Part Circle(glm::vec2 at, float radius, glm::vec4 colour, glm::vec4 borderColour = glm::vec4(0.f),
            float border = 0.f) {
  Part p;
  p.kind = Part::Kind::Circle;
  p.at = at;
  p.size = {radius, radius};
  p.colour = colour;
  p.borderColour = borderColour;
  p.border = border;
  return p;
}

Part Rect(glm::vec2 at, glm::vec2 size, glm::vec4 colour, float corner) {
  Part p;
  p.kind = Part::Kind::Rect;
  p.at = at;
  p.size = size;
  p.colour = colour;
  p.corner = corner;
  return p;
}

eng::SpriteShape Coin() {
  eng::SpriteShape s;
  s.parts = {
      Circle({0.f, 0.07f}, 0.97f, {0.55f, 0.33f, 0.04f, 1.f}),  // the rim's shadow
      Circle({0.f, 0.f}, 0.95f, {1.f, 0.78f, 0.18f, 1.f}, {0.82f, 0.52f, 0.06f, 1.f}, 0.12f),
      Circle({0.f, 0.f}, 0.58f, {1.f, 0.86f, 0.34f, 1.f}, {0.88f, 0.62f, 0.1f, 1.f}, 0.07f),
      Rect({-0.5f, -0.66f}, {0.55f, 0.2f}, {1.f, 1.f, 1.f, 0.5f}, 0.1f),  // a shine
  };
  return s;
}

eng::SpriteShape Ring() {
  eng::SpriteShape s;
  s.parts = {Circle({0.f, 0.f}, 0.97f, glm::vec4(0.f), {1.f, 1.f, 1.f, 1.f}, 0.09f)};
  return s;
}

// A boxer's head and gloves over a jersey whose colour follows `number` (the place in its table);
// `level` shows as a badge at the bottom right.
eng::SpriteShape Portrait(bool enemy, int number, int level) {
  // The step of 0.137 keeps neighbours in the table apart in colour: place 1 gives 0.207, place 7
  // gives 1.029, which Hsv wraps to 0.029. An ally's gloves sit half a turn away, opposite the
  // jersey.
  const float hue = 0.07f + 0.137f * static_cast<float>(number);
  const glm::vec4 jersey = Hsv(hue, 0.7f, 0.85f);
  const glm::vec4 gloves = enemy ? glm::vec4(0.2f, 0.2f, 0.24f, 1.f) : Hsv(hue + 0.5f, 0.75f, 0.9f);
  const glm::vec4 skin = enemy ? glm::vec4(0.62f, 0.75f, 0.45f, 1.f) : glm::vec4(0.96f, 0.78f, 0.62f, 1.f);
  const glm::vec4 eye{0.08f, 0.08f, 0.1f, 1.f};
  eng::SpriteShape s;
  Part backing;
  backing.kind = Part::Kind::Backing;
  // The sine keeps an enemy's hue within 0.93 to 1.03, so it varies but stays around red.
  backing.colour = enemy ? Hsv(0.98f + 0.05f * std::sin(hue * 6.f), 0.55f, 0.75f) : Hsv(0.58f, 0.5f, 0.85f);
  backing.colour2 = enemy ? Hsv(0.9f, 0.7f, 0.35f) : Hsv(0.64f, 0.7f, 0.45f);
  backing.borderColour = {1.f, 1.f, 1.f, 0.9f};
  backing.border = 0.06f;
  s.parts.push_back(backing);
  s.parts.push_back(Circle({0.f, 0.5f}, 0.44f, jersey));
  s.parts.push_back(Circle({0.f, -0.12f}, 0.3f, skin));
  s.parts.push_back(Circle({-0.1f, -0.14f}, 0.045f, eye));
  s.parts.push_back(Circle({0.1f, -0.14f}, 0.045f, eye));
  if (enemy)
    s.parts.push_back(Rect({-0.2f, -0.27f}, {0.4f, 0.05f}, {0.1f, 0.05f, 0.05f, 1.f}, 0.02f));  // a frown
  s.parts.push_back(Circle({-0.34f, 0.2f}, 0.17f, gloves));
  s.parts.push_back(Circle({0.34f, 0.2f}, 0.17f, gloves));
  s.parts.push_back(Circle({0.66f, 0.66f}, 0.3f, {1.f, 0.8f, 0.2f, 1.f}, {0.55f, 0.3f, 0.02f, 1.f}, 0.05f));
  Part digits;
  digits.kind = Part::Kind::Text;
  digits.text = std::to_string(level);
  digits.at = {0.66f, 0.66f};
  // Three digits get smaller type to fit the badge: 99 is drawn at 0.36, 100 at 0.28.
  digits.size = glm::vec2(digits.text.size() > 2 ? 0.28f : 0.36f);
  digits.colour = {0.25f, 0.12f, 0.f, 1.f};
  s.parts.push_back(digits);
  return s;
}

}  // namespace

void RegisterSpriteCatalogue(eng::World& world) {
  eng::Sprites::Of(world).Register(kCoinSprite, Coin);
  eng::Sprites::Of(world).Register(kRingSprite, Ring);
}

void RegisterPortraits(eng::World& world, const std::vector<AllyNew>& allies,
                       const std::vector<EnemyNew>& enemies) {
  auto& sprites = eng::Sprites::Of(world);
  // Places count from 1, and an ally's place is also its level. The maker holds its own copy of
  // the number, so it needs neither the loop nor the table later.
  for (size_t i = 0; i < allies.size(); ++i)
    sprites.Register(allies[i].image, [n = static_cast<int>(i) + 1] { return Portrait(false, n, n); });
  // An opponent's badge is the fighter level it is made for: the number a player sets against their
  // own fighter's (its place in the table counts five opponents a level).
  for (size_t i = 0; i < enemies.size(); ++i)
    sprites.Register(enemies[i].iamge,
                     [n = static_cast<int>(i) + 1] { return Portrait(true, n, EnemyAllyLevel(n)); });
}

}  // namespace game
