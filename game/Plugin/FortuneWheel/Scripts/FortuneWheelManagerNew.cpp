#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AutoMergeNew.h"
#include "Classes/GameClock.h"
#include "Classes/NumberFormat.h"
#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "PlatformNew.h"
#include "app/DateTime.h"
#include "app/Numbers.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

FortuneWheelManagerNew* FortuneWheelManagerNew::instance = nullptr;

namespace {

int YearOf(eng::DateTime t) {
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
  return static_cast<int>(ymd.year());
}

std::string Clock(float seconds) {
  const int s = std::max(0, eng::ToInt(seconds, eng::Rounding::Up));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

}  // namespace

void FortuneWheelManagerNew::OnCreated() {
  ClaimInstance(instance);
}

void FortuneWheelManagerNew::OnDestroyed() {
  // The wheel stops with its scene; the pending spin stays in the store and is paid on the next load.
  if (spinning_)
    if (GameValuesNew* values = Values()) values->spining = false;
}

GameValuesNew* FortuneWheelManagerNew::Values() const {
  return GameValuesNew::InWorld(GetWorld(), GameValuesNew::values);
}

std::optional<int> FortuneWheelManagerNew::LastFreeSpinDay() const {
  const eng::Store& store = GetWorld().GetStore();
  if (store.HasKey(kFreeSpinDayKey)) return store.GetInt(kFreeSpinDayKey);
  if (!store.HasKey(kFreeSpinKey)) return std::nullopt;
  // Kept before the day number was: a day of the year, with its year or (older still) without.
  const eng::DateTime latest = GameClock::Latest(store, GetWorld().Now());
  const int year = store.HasKey(kFreeSpinYearKey) ? store.GetInt(kFreeSpinYearKey) : YearOf(latest);
  const int dayOfYear = store.GetInt(kFreeSpinKey);
  const auto jan1 = std::chrono::sys_days{std::chrono::year{year} / std::chrono::January / 1};
  const int day = static_cast<int>(jan1.time_since_epoch().count()) + dayOfYear - 1;
  // Without its year, a day of the year not today's is taken as a day before today.
  if (!store.HasKey(kFreeSpinYearKey) && dayOfYear != eng::DayOfYear(latest))
    return GameClock::Day(latest) - 1;
  return day;
}

bool FortuneWheelManagerNew::CanFreeSpin() const {
  eng::World& world = GetWorld();
  if (!world.HasStore()) return false;  // nowhere to remember it: no free spin
  const std::optional<int> last = LastFreeSpinDay();
  // One free spin per day newer than the last spin's, counted on the latest time the game has seen:
  // a clock hopped back and forth finds no new day until a real one comes.
  return !last || GameClock::Today(world.GetStore(), world.Now()) > *last;
}

float FortuneWheelManagerNew::SecondsToFreeSpin() const {
  if (CanFreeSpin()) return 0.f;
  const eng::DateTime latest = GameClock::Latest(GetWorld().GetStore(), GetWorld().Now());
  const std::optional<int> last = LastFreeSpinDay();
  const eng::DateTime next{std::chrono::sys_days{std::chrono::days{last.value_or(0) + 1}}};
  return static_cast<float>(std::max<long long>((next - latest).count(), 0));
}

int FortuneWheelManagerNew::SectorAt(float wheelAngle) const {
  const int count = static_cast<int>(sectors.size());
  if (count == 0) return -1;
  const double width = 360.0 / count;
  double under = std::fmod(-static_cast<double>(wheelAngle), 360.0);
  if (under < 0) under += 360.0;
  return std::clamp(eng::ToInt(under / width), 0, count - 1);
}

bool FortuneWheelManagerNew::Spin() {
  if (spinning_ || videoShowing_ || !CanFreeSpin()) return false;
  eng::World& world = GetWorld();
  const eng::DateTime latest = GameClock::See(world.GetStore(), world.Now());
  world.GetStore().SetInt(kFreeSpinDayKey, GameClock::Day(latest));
  world.GetStore().SetInt(kFreeSpinKey, eng::DayOfYear(latest));
  world.GetStore().SetInt(kFreeSpinYearKey, YearOf(latest));
  StartSpin();  // commits the day together with the pending sector
  return true;
}

bool FortuneWheelManagerNew::SpinVideo() {
  if (spinning_ || videoShowing_) return false;
  eng::World& world = GetWorld();
  AdsManager* ads = GameValuesNew::InWorld(world, AdsManager::instance);
  if (!ads) return false;
  if (!ads->CanShowRewardAd(0)) {
    ads->AskForRewardAd(0);
    return false;
  }
  videoShowing_ = true;
  eng::World* w = &world;
  const uint64_t id = Object().Id();
  // The video may close after the scene was left: act only while this wheel still lives.
  ads->ShowRewardAd(
      0,
      [this, w, id] {
        if (w->IsAlive(id)) StartSpin();
      },
      nullptr,
      [this, w, id] {
        if (w->IsAlive(id)) videoShowing_ = false;
      });
  return true;
}

void FortuneWheelManagerNew::StartSpin() {
  if (spinning_ || sectors.empty()) return;
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  eng::Random& random = world.GetRandom();
  drawn_ = SectorForRoll(sectors, random.Range(0, std::max(TotalWeight(sectors), 1)));
  // Recorded before the wheel moves: whatever happens next, this spin is paid exactly once.
  world.GetStore().SetInt(kPendingKey, drawn_);
  Commit();

  const float width = 360.f / static_cast<float>(sectors.size());
  // Stop somewhere inside the sector, never on its edges.
  const float inside = random.Range(0.15f, 0.85f);
  float target = -(static_cast<float>(drawn_) + inside) * width;
  target = std::fmod(target, 360.f);
  if (target < 0) target += 360.f;
  const float start = std::fmod(angle, 360.f);
  float delta = target - start;
  if (delta < 0) delta += 360.f;
  const float end = start + static_cast<float>(kFullTurns) * 360.f + delta;

  spinning_ = true;
  if (GameValuesNew* values = Values()) values->spining = true;
  if (resultText) resultText->text = "";
  tween_ = eng::InstallTweens(world)
               .Value(
                   start, end, kSpinSeconds, [this](float a) { angle = a; }, &Object())
               .SetEase(eng::Ease::OutCubic)
               .OnComplete([this] { FinishSpin(); });
}

void FortuneWheelManagerNew::FinishSpin() {
  angle = std::fmod(angle, 360.f);
  spinning_ = false;
  if (GameValuesNew* values = Values()) values->spining = false;
  PayPending();
}

void FortuneWheelManagerNew::PayPending() {
  eng::World& world = GetWorld();
  thread_local eng::StoreReading pending(kPendingKey);
  if (!world.HasStore() || !pending.Has(world.GetStore())) return;
  eng::Store& store = world.GetStore();
  const int index = store.GetInt(kPendingKey, -1);
  store.DeleteKey(kPendingKey);
  if (index < 0 || index >= static_cast<int>(sectors.size())) {
    world.GetLog().Warning("Wheel: pending sector " + std::to_string(index) +
                           " is not on the wheel; dropped");
    Commit();
    return;
  }
  Pay(sectors[static_cast<size_t>(index)]);
  lastPaid_ = index;
  ++spinsPaid_;
  // The reward and the cleared pending key reach the disk in one commit.
  if (GameValuesNew* values = Values()) values->SaveNow();
  Commit();
}

void FortuneWheelManagerNew::Pay(const WheelSector& sector) {
  eng::World& world = GetWorld();
  GameValuesNew* values = Values();
  const std::string label = SectorLabel(sector, values);
  std::string paid = label;
  std::string why;              // set when the sector is paid as gold instead: the screen says so
  std::string oneLine = label;  // the sector's words on one line, for the reason
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  auto payGold = [&](double gold) {
    if (values) values->gold = GameValuesNew::AddAmount(values->gold, gold);
  };
  AutoMergeNew* autoMerge = GameValuesNew::InWorld(world, AutoMergeNew::instance);
  switch (sector.kind) {
    case WheelRewardKind::Gold:
      payGold(SectorGold(sector, values));
      break;
    case WheelRewardKind::AutoMerge:
    case WheelRewardKind::SpeedBoost:
      if (autoMerge) {
        float& timer =
            sector.kind == WheelRewardKind::AutoMerge ? autoMerge->mergeTimer : autoMerge->speedTimer;
        timer = std::max(timer, 0.f) + static_cast<float>(sector.amount);
      } else {
        // No boost in this scene: the spin is worth the wheel's middle gold prize instead.
        const double gold = SectorGold({WheelRewardKind::Gold, 0.5, 1}, values);
        payGold(gold);
        paid = GameValuesNew::FormatNumber(gold);
        why = oneLine + ": paid as gold";
        world.GetLog().Warning("Wheel: no auto merge in the scene; the boost is paid as gold");
      }
      break;
    case WheelRewardKind::Fighter:
      if (!GiveFighter(values ? values->monsterLevel : 1)) {
        // A full field cannot take the fighter: it is paid as the price of the next fighter level.
        const double gold = SectorGold({WheelRewardKind::Gold, 1.0, 1}, values);
        payGold(gold);
        paid = GameValuesNew::FormatNumber(gold);
        why = oneLine + ": field full";
        world.GetLog().Info("Wheel: no free platform; the fighter is paid as gold");
      }
      break;
  }
  if (resultText) resultText->text = why.empty() ? "YOU WON\n" + paid : why + "\nYOU WON " + paid;
  world.GetLog().Info("Wheel: paid " + label);
}

bool FortuneWheelManagerNew::GiveFighter(int level) {
  MonsterSpawnerNew* spawner = GameValuesNew::InWorld(GetWorld(), MonsterSpawnerNew::instance);
  if (!spawner || !spawner->monster) return false;
  spawner->Remap();
  for (int slot = 0; slot < static_cast<int>(spawner->spawnPositions.size()); ++slot) {
    if (std::find(spawner->occupiedPositions.begin(), spawner->occupiedPositions.end(), slot) !=
        spawner->occupiedPositions.end())
      continue;
    PlatformNew* platform = spawner->PlatformOf(slot);
    if (!platform || !spawner->spawnPositions[static_cast<size_t>(slot)]) continue;
    eng::SceneObject& fighter = GetWorld().Instantiate(
        spawner->monster, spawner->spawnPositions[static_cast<size_t>(slot)]->Position(),
        glm::quat(1.f, 0.f, 0.f, 0.f));
    if (auto* m = fighter.Get<MonsterNew>()) m->level = level;  // before it first runs
    fighter.SetParent(&platform->Object(), true);
    spawner->occupiedPositions.push_back(slot);
    return true;
  }
  return false;
}

void FortuneWheelManagerNew::Commit() {
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  try {
    world.GetStore().Save();
  } catch (const eng::StoreError& e) {
    world.GetLog().Error(std::string("Wheel: store not saved: ") + e.what());
  }
}

void FortuneWheelManagerNew::OnFrame() {
  GameValuesNew* values = Values();
  // A spin left pending by a closed game is paid once the saved game is back in place.
  if (!spinning_ && values && values->loaded) PayPending();
  // A video that failed to show never closes: the spin buttons come back once none is on screen.
  if (videoShowing_) {
    AdsManager* ads = GameValuesNew::InWorld(GetWorld(), AdsManager::instance);
    if (!ads || !ads->RewardAdShowing(0)) videoShowing_ = false;
  }
  const float toFree = SecondsToFreeSpin();
  if (values) values->freespinTimer = toFree;
  if (ViewShown()) Refresh();  // a hidden wheel is brought up to date on the frame it shows
}

bool FortuneWheelManagerNew::ViewShown() const {
  const eng::Behaviour* part = freeSpinText           ? static_cast<const eng::Behaviour*>(freeSpinText)
                               : spinButton           ? static_cast<const eng::Behaviour*>(spinButton)
                               : !sectorRects.empty() ? static_cast<const eng::Behaviour*>(sectorRects[0])
                                                      : nullptr;
  return !part || part->Object().ActiveInHierarchy();
}

void FortuneWheelManagerNew::Refresh() {
  const GameValuesNew* values = Values();
  const size_t count = sectors.size();
  const float width = count ? 360.f / static_cast<float>(count) : 0.f;
  for (size_t i = 0; i < count; ++i) {
    // Sector centres turn clockwise with the wheel; 0 degrees is straight up, at the pointer.
    const float at = glm::radians((static_cast<float>(i) + 0.5f) * width + angle);
    if (i < sectorRects.size() && sectorRects[i])
      sectorRects[i]->anchoredPosition = {radius * std::sin(at), radius * std::cos(at)};
    if (i < sectorLabels.size() && sectorLabels[i])
      SetText(sectorLabels[i]->text, SectorLabel(sectors[i], values));
  }
  const bool free = CanFreeSpin();
  if (freeSpinText)
    freeSpinText->text = spinning_ ? "GOOD LUCK!"
                         : free    ? "FREE SPIN!"
                                   : "NEXT FREE SPIN\n" + Clock(SecondsToFreeSpin());
  if (spinButton) spinButton->interactable = free && !spinning_ && !videoShowing_;
  if (spinLabel) spinLabel->text = free || spinning_ ? "SPIN" : "USED";
}
