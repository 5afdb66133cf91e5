/*
 * Shows the ally levels as pages of cards and the chosen fighter as a model on a turning stand.
 * Enabling the screen turns the camera on, connects the cards and chooses a level. A card click
 * comes back through Choose, which swaps the model and its text and then has Refresh repaint the
 * cards and counters; paging only moves the page and refreshes. The unlocked levels are worked out
 * anew each time, as a sorted list that is searched by halves.
 */
#include "CollectionScreenNew.h"

#include <algorithm>
#include <string>

#include "CollectionCardNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "ShowroomNew.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace {

const MonsterCollectionsNew* Collection(eng::World& world) {
  return GameValuesNew::InWorld(world, MonsterCollectionsNew::instance);
}

void SetLayerInTree(eng::SceneObject& obj, int layer) {
  obj.layer = layer;
  for (eng::SceneObject* child : obj.Children()) SetLayerInTree(*child, layer);
}

}  // namespace

std::vector<int> CollectionScreenNew::UnlockedLevels(eng::World& world) {
  std::vector<int> levels;
  const MonsterCollectionsNew* coll = Collection(world);
  if (!coll || coll->AllyLevelCount() == 0) return levels;
  const int count = coll->AllyLevelCount();
  // std::clamp needs its low end not above its high end; the return on an empty table guarantees a
  // count of at least 1.
  const int highest = std::clamp(coll->highestMonsterLevel, 1, count);
  for (int l = 1; l <= highest; ++l) levels.push_back(l);
  // The showroom may add levels beyond the highest one reached: with 10 levels, a highest of 3 and
  // showroom levels 2 and 5, the result is 1, 2, 3, 5.
  for (int l : ShowroomNew::UnlockedLevels(world))
    if (l > highest && l <= count) levels.push_back(l);
  // Callers rely on the order for binary_search and for back() as the strongest, and on there
  // being no repeats for the fighter count.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

void CollectionScreenNew::TurnStand(eng::SceneObject& stand, float dt) {
  glm::vec3 euler = stand.LocalEulerAngles();
  // Wrapping at 360 keeps the angle small, so a float still resolves one frame's step however long
  // the screen stays open.
  euler.y = std::fmod(euler.y + kTurnSpeed * dt, 360.f);
  stand.SetLocalEulerAngles(euler);
}

eng::SceneObject* CollectionScreenNew::ShowOnStand(eng::SceneObject& holder, const AllyNew& ally, int layer) {
  eng::World& world = holder.GetWorld();
  // The old model goes first, so without a template the stand is left empty.
  for (eng::SceneObject* child : holder.Children()) world.Destroy(child);
  if (!modelTemplate) return nullptr;
  eng::SceneObject& model = world.Instantiate(modelTemplate(ally), &holder);
  // Every level stands as tall on the stand: the holder undoes the model's growth with the level.
  const float size = ally.look.size > 0 ? static_cast<float>(ally.look.size) : 1.f;
  // A size of 2 gives a holder scale of 0.5; a size of 0 or less counts as 1, which avoids
  // dividing by zero.
  holder.SetLocalScale(glm::vec3(1.f / size));
  model.SetLocalPosition(glm::vec3(0.f));
  SetLayerInTree(model, layer);
  return &model;
}

int CollectionScreenNew::PageCount() const {
  const MonsterCollectionsNew* coll = Collection(GetWorld());
  const int perPage = std::max(static_cast<int>(cards.size()), 1);
  const int count = coll ? coll->AllyLevelCount() : 0;
  // Rounds up: 30 levels on 12 cards make (30 + 11) / 12 = 3 pages. There is at least one page
  // even with no levels, so the last page index is never negative.
  return std::max(1, (count + perPage - 1) / perPage);
}

void CollectionScreenNew::NextPage() {
  page = std::min(page + 1, PageCount() - 1);
  Refresh();
}

void CollectionScreenNew::PrevPage() {
  page = std::max(page - 1, 0);
  Refresh();
}

bool CollectionScreenNew::Choose(int level) {
  eng::World& world = GetWorld();
  const MonsterCollectionsNew* coll = Collection(world);
  const std::vector<int> unlocked = UnlockedLevels(world);
  // A locked or unknown level is refused before anything changes, so the earlier choice stays.
  if (!coll || !std::binary_search(unlocked.begin(), unlocked.end(), level)) return false;
  chosenLevel = level;
  const AllyNew& ally = coll->Ally(level);
  // Choosing the level already on the stand keeps its model and the angle it has turned to.
  if (modelHolder && shownLevel_ != level) {
    shown_ = ShowOnStand(*modelHolder, ally, standLayer);
    shownLevel_ = level;
  }
  if (chosenText)
    chosenText->text = ally.name + "   Lv " + std::to_string(level) + "\nIncome " +
                       CollectionCardNew::IncomeText(ally.income) + "   HP " +
                       GameValuesNew::FormatNumber(ally.hp);
  Refresh();
  return true;
}

void CollectionScreenNew::Refresh() {
  eng::World& world = GetWorld();
  const MonsterCollectionsNew* coll = Collection(world);
  const std::vector<int> unlocked = UnlockedLevels(world);
  const int count = coll ? coll->AllyLevelCount() : 0;
  // Brings the page back into range if the number of levels or cards has changed since it was set.
  page = std::clamp(page, 0, PageCount() - 1);
  for (size_t i = 0; i < cards.size(); ++i) {
    CollectionCardNew* card = cards[i];
    if (!card) continue;
    // Levels count from 1 across the pages: with 12 cards, the first card of page 1 (the second
    // page) is level 13.
    const int level = page * static_cast<int>(cards.size()) + static_cast<int>(i) + 1;
    const bool onTable = coll && level <= count;
    // Cards past the last level are hidden, and so are all of them when there is no collection.
    card->Object().SetActive(onTable);
    if (!onTable) continue;
    const bool isUnlocked = std::binary_search(unlocked.begin(), unlocked.end(), level);
    card->Setup(coll->Ally(level), isUnlocked, level == chosenLevel);
  }
  if (pageText) pageText->text = std::to_string(page + 1) + " / " + std::to_string(PageCount());
  if (countText)
    countText->text = std::to_string(unlocked.size()) + " / " + std::to_string(count) + " FIGHTERS";
}

void CollectionScreenNew::OnEnabled() {
  eng::World& world = GetWorld();
  if (showroomCamera) showroomCamera->SetActive(true);
  for (CollectionCardNew* card : cards)
    if (card && !card->onChosen) card->onChosen = [this](int level) { Choose(level); };
  // Opens on the strongest fighter reached.
  const std::vector<int> unlocked = UnlockedLevels(world);
  if (!unlocked.empty() && !std::binary_search(unlocked.begin(), unlocked.end(), chosenLevel))
    chosenLevel = unlocked.back();
  // Choose records only levels from 1 up, so 0 means no model has been shown yet. Later openings
  // keep the last choice while it is still unlocked.
  if (!unlocked.empty() && shownLevel_ == 0) chosenLevel = unlocked.back();
  // Choose refreshes by itself when it succeeds; the call here paints the cards and counters when
  // nothing could be chosen.
  if (!Choose(chosenLevel)) Refresh();
}

void CollectionScreenNew::OnDisabled() {
  // The showroom picture costs a camera pass: it is drawn only while the screen shows.
  if (showroomCamera) showroomCamera->SetActive(false);
}

void CollectionScreenNew::OnFrame() {
  // Uses unscaled time, so the turning does not follow the game's time scale.
  if (stand) TurnStand(*stand, GetWorld().GetTime().unscaledDeltaTime);
}
