/*
 * Keeps the world's table of layer names and turns names into slot indexes and bit masks. Of
 * fetches the registry from the world's services or installs a new one there. Define and Mask both
 * resolve names through IndexOf, which relies on no two slots sharing a name.
 */
#include "scene/Layers.h"

#include <memory>

#include "app/Log.h"
#include "scene/World.h"

namespace eng {

Layers::Layers(Log* log) : log_(log) {
  names_[0] = "Default";
  names_[5] = "UI";
}

Layers& Layers::Of(World& world) {
  if (auto* l = world.GetService<Layers>()) return *l;
  auto made = std::make_shared<Layers>(&world.GetLog());
  world.SetService<Layers>(made);
  return *made;
}

int Layers::IndexOf(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this an empty name would match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string_view Layers::NameOf(int index) const {
  if (index < 0 || index >= kLayerCount) return {};
  return names_[static_cast<size_t>(index)];
}

bool Layers::Define(int index, std::string name) {
  const auto refuse = [&](const std::string& why) {
    if (log_) log_->Warning("Layer " + std::to_string(index) + " '" + name + "' refused: " + why);
    return false;
  };
  if (index < 0 || index >= kLayerCount) return refuse("index out of range");
  if (name.empty()) return refuse("empty name");
  const int other = IndexOf(name);
  // Giving a slot the name it already has is accepted.
  if (other >= 0 && other != index) return refuse("name taken by layer " + std::to_string(other));
  names_[static_cast<size_t>(index)] = std::move(name);
  return true;
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (auto name : names) {
    const int i = IndexOf(name);
    if (i < 0) {
      if (log_) log_->Warning("Unknown layer '" + std::string(name) + "'");
      continue;
    }
    // "Default" and "UI" give bits 0 and 5: 1 | 32 = 33.
    mask |= LayerBit(i);
  }
  return mask;
}

}  // namespace eng
