#pragma once
// Render and physics layers: 32 slots, each with an optional name. A scene object's `layer` is a slot
// index; cameras cull and ray casts filter by a bit mask of slots. The registry is a world service
// holding the defaults "Default" = 0 and "UI" = 5; a game names its own layers with Define.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Log;
class World;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The bit of a layer index; 0 for an index out of range.
constexpr uint32_t LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? (1u << static_cast<unsigned>(layer)) : 0u;
}
constexpr bool InLayerMask(int layer, uint32_t mask) {
  return (LayerBit(layer) & mask) != 0;
}

class Layers {
 public:
  explicit Layers(Log* log = nullptr);
  // The world's registry, made with the defaults on first use.
  static Layers& Of(World& world);

  // -1 for a name that no slot has.
  int IndexOf(std::string_view name) const;
  // "" for an unnamed slot or an index out of range.
  std::string_view NameOf(int index) const;
  // Names a slot; refuses (one log line, false) an index out of range, an empty name or a name that
  // another slot already has. Renaming a slot frees its old name.
  bool Define(int index, std::string name);
  // The mask of the named layers; an unknown name logs one line and adds nothing.
  uint32_t Mask(std::initializer_list<std::string_view> names) const;

 private:
  Log* log_;
  std::array<std::string, kLayerCount> names_;
};

// LayerMask(world, "Default", "UI"): the mask of the named layers of the world's registry.
template <class... Names>
uint32_t LayerMask(World& world, const Names&... names) {
  return Layers::Of(world).Mask({std::string_view(names)...});
}

}  // namespace eng
