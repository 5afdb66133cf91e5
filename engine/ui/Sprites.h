#pragma once
// Sprites drawn from shapes. A UiImage's sprite key names either a texture the backend holds or a
// shape the game registers here (as it registers meshes): a list of parts the backend draws in order,
// tinted by the image's colour. Part coordinates are in units of half the image rectangle's smaller
// side, from its centre, x right and y down: (0, 0) the centre, (0, -1) the top of the inscribed circle.
// A shape is built on first use and kept. The registry is a world service.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

struct SpritePart {
  enum class Kind {
    Backing,  // the image's whole rectangle with its corner radius: a gradient from `colour` (top) to
              // `colour2` (bottom), a border of `border` in `borderColour`
    Circle,   // centre `at`, radius `size.x`, a border of `border` in `borderColour`
    Rect,     // top left `at`, `size`, rounded by `corner`
    Text,     // `text` centred on `at`, `size.x` tall
  };
  Kind kind = Kind::Circle;
  glm::vec2 at{0.f, 0.f};
  glm::vec2 size{0.f, 0.f};
  glm::vec4 colour{1.f};
  glm::vec4 colour2{1.f};
  glm::vec4 borderColour{0.f};
  float border = 0.f;
  float corner = 0.f;
  std::string text;
};

struct SpriteShape {
  std::vector<SpritePart> parts;
};

class Sprites {
 public:
  using Build = std::function<SpriteShape()>;
  // The world's registry, made empty on first use.
  static Sprites& Of(World& world);

  // A shape for a key; one registered again replaces the first.
  void Register(std::string key, Build build);
  // The shape of a key, built on first use; null for a key nobody registered.
  const SpriteShape* Find(std::string_view key);
  bool Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

 private:
  struct Entry {
    Build build;
    std::unique_ptr<SpriteShape> shape;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eng
