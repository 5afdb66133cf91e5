#pragma once
namespace eng {
class World;
}
namespace game {
// Declares every sound the game plays, by resource path, with its length. A backend that holds the
// real sounds registers them again with their exact lengths.
void RegisterSoundCatalogue(eng::World& world);
}  // namespace game
