#pragma once
namespace eng {
class World;
}
namespace game {
// Declares every sound the game plays, by resource path, with its length. A backend that holds the
// real sounds registers them again with their exact lengths.
void RegisterSoundCatalogue(eng::World& world);
// Every button click plays "Audio/Click" (but for silent buttons, with sounds of their own), while
// sound effects are on: the game values' switch, or the stored setting before they exist.
void InstallClickSound(eng::World& world);
}  // namespace game
