#pragma once
// The collection screen: a page of cards, one per ally level, unlocked levels in colour and locked
// ones as silhouettes, and the showroom stand that turns the chosen fighter's model (seen through the
// showroom camera's picture). The unlocked levels come from the collection's highestMonsterLevel
// (every level up to it has been reached) and the showroom's own record, so they survive restarts.
#include <string>
#include <vector>

#include "FighterLook.h"
#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
class UiText;
class World;
}  // namespace eng
class CollectionCardNew;
struct AllyNew;

class CollectionScreenNew : public eng::Behaviour {
 public:
  static constexpr float kTurnSpeed = 40.f;  // degrees per second on the stand

  std::vector<CollectionCardNew*> cards;       // the card slots of one page, set by the scene
  eng::SceneObject* stand = nullptr;           // turns about its y axis
  eng::SceneObject* modelHolder = nullptr;     // under the stand; holds the shown model
  ModelTemplateFactory modelTemplate;          // the shown fighter's model
  int standLayer = 0;                          // layer the showroom camera sees
  eng::SceneObject* showroomCamera = nullptr;  // active only while the screen shows
  eng::UiText* pageText = nullptr;
  eng::UiText* chosenText = nullptr;  // name, level, income and hit points of the chosen fighter
  eng::UiText* countText = nullptr;   // "5 / 40"

  int page = 0;
  int chosenLevel = 1;

  // The ally levels reached, ascending, within the table.
  static std::vector<int> UnlockedLevels(eng::World& world);
  // The showroom: turns a stand by `dt` seconds' worth of kTurnSpeed.
  static void TurnStand(eng::SceneObject& stand, float dt);
  // Puts the model of `ally` on the holder (replacing what was there), scaled to a rookie's size.
  eng::SceneObject* ShowOnStand(eng::SceneObject& holder, const AllyNew& ally, int layer);

  int PageCount() const;
  void NextPage();
  void PrevPage();
  // Shows an unlocked level on the stand; false for a locked or unknown level.
  bool Choose(int level);
  // Rebuilds the cards of the current page from the collection.
  void Refresh();
  const eng::SceneObject* ShownModel() const { return shown_; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  eng::SceneObject* shown_ = nullptr;
  int shownLevel_ = 0;
};
