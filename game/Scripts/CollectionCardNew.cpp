/*
 * Fills one card from an ally and passes its clicks on. Setup stores the level and the unlocked
 * state and paints whichever parts are set; a later click uses those two values to decide whether
 * onChosen is called and with what. Setup may run again for another ally, since it sets each part
 * for both states.
 */
#include "CollectionCardNew.h"

#include "FighterLook.h"
#include "GameValuesNew.h"
#include "scene/SceneObject.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace {
constexpr glm::vec4 kUnlockedFrame{0.22f, 0.26f, 0.42f, 1.f};
constexpr glm::vec4 kSelectedFrame{0.95f, 0.75f, 0.2f, 1.f};
constexpr glm::vec4 kLockedFrame{0.14f, 0.15f, 0.2f, 1.f};
constexpr glm::vec4 kSilhouette{0.03f, 0.03f, 0.05f, 1.f};
constexpr glm::vec4 kLockedText{0.5f, 0.52f, 0.6f, 1.f};
}  // namespace

std::string CollectionCardNew::IncomeText(double income) {
  return "+" + GameValuesNew::FormatNumber(income) + "/s";
}

void CollectionCardNew::OnCreated() {
  if (auto* button = Object().Get<eng::UiButton>()) button->onClick.AddListener([this] { OnClick(); });
}

bool CollectionCardNew::OnClick() {
  // Checked here as well as through the button's interactable flag, because OnClick is public and
  // can be called without the button.
  if (!unlocked) return false;
  if (onChosen) onChosen(level);
  return true;
}

void CollectionCardNew::Setup(const AllyNew& ally, bool isUnlocked, bool selected) {
  level = ally.level;
  unlocked = isUnlocked;
  // Locked comes before selected, so a locked card never gets the selected frame.
  if (frame) frame->colour = !unlocked ? kLockedFrame : selected ? kSelectedFrame : kUnlockedFrame;
  if (portrait) portrait->colour = unlocked ? game::ParseColour(ally.look.bodyColour) : kSilhouette;
  if (gloves) {
    gloves->colour = game::ParseColour(ally.look.gloveColour);
    gloves->Object().SetActive(unlocked);
  }
  if (nameText) {
    nameText->text = unlocked ? ally.name : "???";
    nameText->colour = unlocked ? glm::vec4(1.f) : kLockedText;
  }
  if (levelText) levelText->text = "Lv " + std::to_string(ally.level);
  if (incomeText) incomeText->text = unlocked ? IncomeText(ally.income) : "";
  if (hpText) hpText->text = unlocked ? "HP " + GameValuesNew::FormatNumber(ally.hp) : "";
  if (auto* button = Object().Get<eng::UiButton>()) button->interactable = unlocked;
}
