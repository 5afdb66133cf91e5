/*
 * Gives each world one table of sprite shapes by key, each shape built on its first lookup.
 */
#include "ui/Sprites.h"

#include "scene/World.h"

namespace eng {

Sprites& Sprites::Of(World& world) {
  if (auto* s = world.GetService<Sprites>()) return *s;
  auto made = std::make_shared<Sprites>();
  world.SetService<Sprites>(made);
  return *made;
}

void Sprites::Register(std::string key, Build build) {
  // Registering a key again drops its built shape, so pointers Find returned for it must not be
  // used afterwards.
  entries_[std::move(key)] = Entry{std::move(build), nullptr};
}

const SpriteShape* Sprites::Find(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  if (!e.shape) e.shape = std::make_unique<SpriteShape>(e.build ? e.build() : SpriteShape{});
  return e.shape.get();
}

}  // namespace eng
