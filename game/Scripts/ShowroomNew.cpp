/*
 * Keeps the set of unlocked levels as text in the world's store. Each query and each unlock parses
 * that text afresh through UnlockedLevels, so these static methods share no state but the store.
 * In a world without a store nothing counts as unlocked and an unlock does nothing.
 */
#include "ShowroomNew.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "scene/World.h"
#include "store/Store.h"

void ShowroomNew::AddToCollection(eng::World& world, const AllyNew& body) {
  AddToCollection(world, body.level);
}

void ShowroomNew::AddToCollection(eng::World& world, int level) {
  if (!world.HasStore()) return;
  if (level < 1) {
    world.GetLog().Warning("Showroom: level " + std::to_string(level) + " cannot be unlocked");
    return;
  }
  std::vector<int> levels = UnlockedLevels(world);
  if (std::binary_search(levels.begin(), levels.end(), level)) return;
  // Inserting at the upper bound keeps the list sorted: 3 into 1,2,5 is written as "1,2,3,5". Bad
  // entries were dropped while parsing, so this write also clears them from the store.
  levels.insert(std::upper_bound(levels.begin(), levels.end(), level), level);
  std::string text;
  for (int l : levels) text += (text.empty() ? "" : ",") + std::to_string(l);
  world.GetStore().SetString(kUnlockedKey, text);
}

std::vector<int> ShowroomNew::UnlockedLevels(eng::World& world) {
  std::vector<int> levels;
  if (!world.HasStore()) return levels;
  const std::string text = world.GetStore().GetString(kUnlockedKey);
  bool bad = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    auto [p, ec] = std::from_chars(first, last, value);
    // The p != last test rejects trailing characters, so "3x" is bad rather than 3.
    if (ec != std::errc() || p != last || value < 1)
      bad = true;
    else
      levels.push_back(value);
    start = end + 1;
  }
  if (bad)
    world.GetLog().Warning(std::string("Showroom: skipped bad entries in ") + kUnlockedKey + ": " + text);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

bool ShowroomNew::IsUnlocked(eng::World& world, int level) {
  const auto levels = UnlockedLevels(world);
  return std::binary_search(levels.begin(), levels.end(), level);
}
