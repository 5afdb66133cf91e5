#pragma once
// One card of the collection: an ally level with its portrait, name, level, income and hit points
// when unlocked, or a dark silhouette with its level when not. A click on an unlocked card shows
// that fighter in the showroom.
#include <functional>
#include <string>

#include "Classes/CharacterNew.h"
#include "scene/Behaviour.h"

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

class CollectionCardNew : public eng::Behaviour {
 public:
  eng::UiImage* frame = nullptr;     // the card background
  eng::UiImage* portrait = nullptr;  // body colour, or the silhouette
  eng::UiImage* gloves = nullptr;    // glove colour; hidden on a silhouette
  eng::UiText* nameText = nullptr;
  eng::UiText* levelText = nullptr;
  eng::UiText* incomeText = nullptr;
  eng::UiText* hpText = nullptr;
  std::function<void(int level)> onChosen;

  int level = 0;
  bool unlocked = false;

  // "+1.2K/s": a fighter pays income x 2 every 2 s.
  static std::string IncomeText(double income);
  void Setup(const AllyNew& ally, bool isUnlocked, bool selected);
  // True when the card was unlocked and chose its fighter.
  bool OnClick();

  void OnCreated() override;
};
