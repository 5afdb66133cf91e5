#pragma once
// The screens this manager opens over the playground (the fortune wheel, the collection and the
// mini-game), one at a time, and the mini-game unlocks: "unlock1" becomes 1 in the store when the
// timeToMiniGame countdown of the game values reaches 0, and stays unlocked across restarts until a
// round is played, which starts the countdown again.
// While one of its screens is open the playground takes no drags.
#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
}

class UiManagerMainNew : public eng::Behaviour {
 public:
  static constexpr const char* kUnlockKeys[3] = {"unlock1", "unlock2", "unlock3"};
  static UiManagerMainNew* instance;

  eng::SceneObject* wheelPanel = nullptr;
  eng::SceneObject* collectionPanel = nullptr;
  eng::SceneObject* miniGamePanel = nullptr;

  // Mini-game `game` (1..3) is unlocked in the store.
  bool IsUnlocked(int game = 1) const;
  // Seconds left before mini-game 1 unlocks (0 once unlocked).
  float TimeToMiniGame() const;

  void OpenWheel() { Open(wheelPanel); }
  void OpenCollection() { Open(collectionPanel); }
  // Opens the mini-game when it is unlocked; false otherwise.
  bool OpenMiniGame();
  // Locks mini-game 1 again, with `seconds` on its countdown (after a round is played).
  void Relock(float seconds);
  // Closes whichever screen is open.
  void Close();
  eng::SceneObject* OpenScreen() const { return open_; }

  void OnCreated() override;
  void OnFrame() override;

 private:
  void Open(eng::SceneObject* panel);
  void Unlock(int game);

  eng::SceneObject* open_ = nullptr;
  bool draggableBefore_ = true;
};
