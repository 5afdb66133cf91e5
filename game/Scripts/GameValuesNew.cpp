/*
 * Holds the running game's numbers, earns gold and experience from the fighters on the field, and
 * moves this state to and from the store. OnCreated copies the saved record into the fields,
 * OnFirstRun brings them within range and derives the prices, and Restore, called from OnFrame,
 * hands the field, collection and merge timers to their behaviours. From then on an end-of-frame
 * hook compares snapshots and commits changes in the background, while pause, focus loss and quit
 * save through SaveNow. The `loaded` flag orders this: until Restore sets it, the hook saves
 * nothing.
 */
#include "GameValuesNew.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AutoMergeNew.h"
#include "Classes/FighterTables.h"
#include "Classes/GameClock.h"
#include "Classes/NumberFormat.h"
#include "Classes/SaveSystemNew.h"
#include "IncomePopUpNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "app/DateTime.h"
#include "app/Text.h"
#include "audio/AudioSource.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"

GameValuesNew* GameValuesNew::values = nullptr;

namespace {

constexpr double kMaxAmount = std::numeric_limits<double>::max();

}  // namespace

// `clamped` may be null and is only ever set to true, so one flag can gather the outcome of
// several calls, as SetPrice does with three.
double GameValuesNew::FloatFormula(float base, int level, float factor, bool* clamped) {
  // base^(level - 1) x factor in single precision, as every price and threshold has always been
  // computed. Where that overflows (nextEXP from level 53, prices a little later), the same formula
  // in double; beyond the double range, the largest double.
  const double exponent = static_cast<double>(level) - 1.0;
  // Raised in double so that a power too large for a float can be compared before the cast. With
  // base 5, factor 500 and level 3 this is 25, and the result 12500.
  const double power = std::pow(static_cast<double>(base), exponent);
  if (power <= static_cast<double>(std::numeric_limits<float>::max())) {
    const float value = static_cast<float>(power) * factor;
    if (std::isfinite(value)) return static_cast<double>(value);
  }
  const double wide = power * static_cast<double>(factor);
  if (std::isfinite(wide)) return wide;
  if (clamped) *clamped = true;
  return kMaxAmount;
}

// Keeps a running total finite. Overflow stops at the largest double of the same sign; a NaN `add`
// leaves `amount` as it was, and a NaN `amount` starts again from 0.
double GameValuesNew::AddAmount(double amount, double add) {
  const double sum = amount + add;
  if (std::isfinite(sum)) return sum;
  if (std::isnan(sum)) return std::isfinite(amount) ? amount : 0.0;
  return sum > 0 ? kMaxAmount : -kMaxAmount;
}

GameValuesNew::GameValuesNew() {
  level = 1;
}

void GameValuesNew::SetPrice() {
  bool clamped = false;
  nextSpeedPrice = FloatFormula(2.f, speedLevel, 30000.f, &clamped);
  nextMonsterPrice = FloatFormula(3.6f, monsterLevel, 25000.f, &clamped);
  nextIncomePrice = FloatFormula(3.f, incomeLevel, 55000.f, &clamped);
  if (clamped)
    GetWorld().GetLog().Warning("SetPrice: a price is beyond the largest number; kept at the largest");
}

void GameValuesNew::SetExpAndReward() {
  bool clamped = false;
  nextEXP = FloatFormula(5.f, level, 500.f, &clamped);
  // At level 1 nextEXP is 500, so the reward is about 150.
  reward = nextEXP * static_cast<double>(0.3f);
  if (!std::isfinite(reward)) reward = kMaxAmount;
  if (clamped)
    GetWorld().GetLog().Warning("SetExpAndReward: nextEXP is beyond the largest number; kept at the largest");
}

// A null clip plays the one the source already holds. A given clip stays on the source, so a later
// call without one repeats it. With sound off the source is left untouched.
void GameValuesNew::PlaySoundNew(eng::AudioSource* source, std::shared_ptr<eng::AudioClip> clip) {
  if (!source) return;
  if (!clip) clip = source->clip;
  if (!soundOn) return;
  source->clip = std::move(clip);
  source->Play();
}

std::string GameValuesNew::FormatNumber(double number) {
  return ::FormatNumber(number);
}

eng::Task GameValuesNew::IncreaseGold() {
  for (;;) {
    // Waiting before paying lets OnFirstRun, which starts this task before it looks up trashbin,
    // finish ahead of the first pop-up.
    co_await eng::WaitSeconds(2.f);
    double sum = 0;
    for (eng::SceneObject* obj : GetWorld().FindAllWithTag("Monster")) {
      const MonsterNew* monster = obj->Get<MonsterNew>();
      if (!monster) continue;
      // Twice the income for a two-second round: an income of 10 adds 20 to both gold and
      // currentEXP.
      const double income = monster->income * 2;
      if (IncomePopUpNew* popUp = IncomePopUpNew::Create(obj->Position() + glm::vec3(0.f, 1.f, 0.f), income))
        if (trashbin) popUp->Object().SetParent(trashbin, true);
      sum = AddAmount(sum, income);
    }
    gold = AddAmount(gold, sum);
    currentEXP = AddAmount(currentEXP, sum);
  }
}

void GameValuesNew::OnCreated() {
  eng::World& world = GetWorld();
  available = true;
  currentBattle = 1;
  timeToMiniGame = 600;
  freespinTimer = 0;
  const eng::DateTime now = world.Now();
  lastLogin = eng::FormatDateTime(now);
  if (world.HasStore()) {
    // Taken before See is given the present time, so that the time away is measured from what an
    // earlier session stored.
    latestSeen = GameClock::Stored(world.GetStore());
    GameClock::See(world.GetStore(), now);
  }
  if (world.HasStore()) {
    gameData = SaveSystemNew::LoadGame(world.GetStore(), &world.GetLog());
  } else {
    world.GetLog().Info("Game data not found");
    gameData.reset();
  }
  if (!gameData) {
    // Sends Restore down its first-play path; the fields keep the starting values set above.
    available = false;
    return;
  }
  const GameDataNew& d = *gameData;
  speedLevel = d.speedLevel;
  monsterLevel = d.monsterLevel;
  incomeLevel = d.incomeLevel;
  // The levels are what counts here: OnFirstRun computes nextEXP, reward and the three prices
  // again from them, and replaces soundOn with the stored volume setting.
  gold = d.gold;
  nextEXP = d.nextEXP;
  currentEXP = d.currentEXP;
  level = d.level;
  reward = d.reward;
  newReward = d.newReward;
  nextSpeedPrice = d.nextSpeedPrice;
  nextMonsterPrice = d.nextMonsterPrice;
  nextIncomePrice = d.nextIncomePrice;
  currentBattle = d.currentBattle;
  soundOn = d.soundOn;
  lastLogin = d.lastLogin;
  timeToMiniGame = d.timeToMiniGame;
  playTime = world.GetStore().GetFloat("PlayTime", 0.f);
  if (!std::isfinite(playTime) || playTime < 0) {
    world.GetLog().Warning("PlayTime in the store is not a usable number; counted from 0");
    playTime = 0;
  }
  // The free spin counts down while the game is closed. A date that does not read, or one in the
  // future (the clock was set back), counts as no time away; lastLogin then says now, so the offline
  // earnings see the same. Time away runs from the latest time the game has seen, so a clock set
  // back and then forward again counts no hour twice.
  eng::DateTime since = now;
  switch (GameClock::ReadLogin(d.lastLogin, now, &since)) {
    case GameClock::Login::Future:
      world.GetLog().Warning("lastLogin " + eng::Echo(d.lastLogin) +
                             " is in the future; no time counted away");
      break;
    case GameClock::Login::Unreadable:
      world.GetLog().Warning("lastLogin '" + eng::Echo(d.lastLogin) +
                             "' is not a date; no time counted away");
      break;
    case GameClock::Login::Past:
      break;
  }
  // `since` starts as `now`, so it is still equal here when ReadLogin supplied no earlier time.
  if (since == now) lastLogin = eng::FormatDateTime(now);
  const float away = static_cast<float>(GameClock::SecondsAway(d.lastLogin, latestSeen, now));
  // With 600 seconds left, 200 seconds away leave 400, and 900 seconds away leave 0 rather than a
  // negative time.
  freespinTimer = std::max(d.freespinTimer - away, 0.f);
  test = false;
}

// Must run before SetPrice and SetExpAndReward, which compute from these levels, and before
// Restore, which passes the corrected slots on to LoadMap.
void GameValuesNew::KeepWithinTables() {
  eng::Log& log = GetWorld().GetLog();
  const MonsterCollectionsNew* collections = Object().Get<MonsterCollectionsNew>();
  auto keep = [&log](int& field, int low, int high, const char* name) {
    // std::clamp needs its upper bound to be no less than the lower one, hence the max.
    const int kept = std::clamp(field, low, std::max(low, high));
    if (kept == field) return;
    log.Warning(std::string("Game data: ") + name + " " + std::to_string(field) + " is outside " +
                std::to_string(low) + ".." + std::to_string(std::max(low, high)) + "; kept at " +
                std::to_string(kept));
    field = kept;
  };
  constexpr int kAny = std::numeric_limits<int>::max();
  // With no collection, or an empty table, there is no upper limit; clamping to 0 levels would
  // reduce every fighter to nothing.
  const int allyLevels =
      collections && collections->AllyLevelCount() > 0 ? collections->AllyLevelCount() : kAny;
  keep(speedLevel, 1, kAny, "speedLevel");
  keep(monsterLevel, 1, allyLevels, "monsterLevel");
  keep(incomeLevel, 1, kAny, "incomeLevel");
  keep(level, 1, kAny, "level");
  keep(currentBattle, 1, kLastBattle, "currentBattle");
  if (gameData) {
    // 0 or less is an empty slot; a level above the table is the strongest fighter there is.
    for (size_t slot = 0; slot < gameData->monstersOnField.size(); ++slot) {
      int& entry = gameData->monstersOnField[slot];
      if (entry <= allyLevels) continue;
      log.Warning("Game data: slot " + std::to_string(slot) + " holds level " + std::to_string(entry) +
                  ", above the " + std::to_string(allyLevels) + " fighter levels; kept at " +
                  std::to_string(allyLevels));
      entry = allyLevels;
    }
  }
}

void GameValuesNew::OnFirstRun() {
  eng::World& world = GetWorld();
  ClaimInstance(values);
  KeepWithinTables();
  StartTask(IncreaseGold());
  SetPrice();
  SetExpAndReward();
  draggable = true;
  trashbin = world.Find("Trashbin");
  const bool haveStore = world.HasStore();
  // A missing setting or a missing store counts as full volume, so sound and music start switched
  // on.
  soundOn = (haveStore ? world.GetStore().GetFloat("sound_volume", 1.f) : 1.f) > 0;
  if (bgm) bgm->SetEnabled((haveStore ? world.GetStore().GetFloat("music_volume", 1.f) : 1.f) > 0);
  world.SetTimeScale(1);
  interDelay = 30;
  adsRemoved = haveStore && world.GetStore().GetInt("removeAds", 0) == 1;
  collections_ = Object().Get<MonsterCollectionsNew>();
  spawner_ = Object().Get<MonsterSpawnerNew>();
  if (AdsManager* ads = InWorld(world, AdsManager::instance)) {
    // The callback holds the world instead of this object and looks the instance up when a reward
    // is paid, so it does not depend on this object still being there.
    eng::World* w = &world;
    ads->rewardPaid = [w] {
      if (GameValuesNew* v = InWorld(*w, values)) v->CommitSoon();
    };
  }
  // The baseline for the first comparison. It has to follow the two lookups above, because Watch
  // reads the highest level and the field changes through those pointers.
  watched_ = Watch();
}

bool GameValuesNew::ScreenActive() const {
  return (playgroundUI && playgroundUI->ActiveInHierarchy()) || (battleUI && battleUI->ActiveInHierarchy());
}

void GameValuesNew::OnFrame() {
  eng::World& world = GetWorld();
  const float dt = world.GetTime().deltaTime;
  playTime += dt;
  // Idle time starts to count 16 seconds after an interstitial, so the next one comes no sooner
  // than about 36 seconds after the last: 16 plus the 20 idle seconds tested below. OnFirstRun
  // sets interDelay to 30, so at the start it counts at once.
  if (interDelay >= 16) inactiveTimer += dt;
  interDelay += dt;
  freespinTimer = std::max(freespinTimer - dt, 0.f);
  if (inactiveTimer >= 20 && (draggable || spining)) {
    // A player who bought "remove ads" gets no interstitial.
    if (interDelay >= 30 && ScreenActive() && !adsRemoved)
      if (AdsManager* ads = InWorld(world, AdsManager::instance)) {
        ads->ShowInterAd();
        interDelay = 0;
      }
    // Reset even when no ad was shown, so the next attempt needs another 20 idle seconds.
    inactiveTimer = 0;
  }
  const eng::Input& input = world.GetInput();
  bool touching = input.PointerHeld();
  for (const eng::Touch& t : input.Touches()) touching = touching || t.phase != eng::TouchPhase::Ended;
  if (touching) inactiveTimer = 0;
  // Unscaled, so the save delays measured on this clock do not stretch or stop with the time
  // scale.
  gameClock_ += world.GetTime().unscaledDeltaTime;
  // Restore sets `loaded` whatever it returns, so it runs once. For a new game it returns false,
  // which ends this frame's work here.
  if (!loaded && !Restore()) return;
  adsTimer += dt;
  if (timeToMiniGame > 0) timeToMiniGame -= dt;
  thread_local eng::StoreReading removeAds("removeAds");
  // Read again during play, so a change to the stored value takes effect without a restart.
  adsRemoved = world.HasStore() && removeAds.Int(world.GetStore(), 0) == 1;
}

void GameValuesNew::InstallSaving(eng::World& world) {
  // The instance is looked up at each frame's end, so the hook copes with there being none.
  // Waiting for `loaded` keeps a field not yet filled by Restore from being written over the saved
  // one.
  world.AddEndOfFrame([&world] {
    if (GameValuesNew* v = InWorld(world, values); v && v->loaded) v->SaveAsChanged();
  });
}

GameValuesNew::Watched GameValuesNew::Watch() {
  Watched w;
  w.speedLevel = speedLevel;
  w.monsterLevel = monsterLevel;
  w.incomeLevel = incomeLevel;
  w.level = level;
  w.currentBattle = currentBattle;
  w.gold = gold;
  w.currentEXP = currentEXP;
  w.newReward = newReward;
  w.soundOn = soundOn;
  w.timeToMiniGame = timeToMiniGame;
  w.freespinTimer = freespinTimer;
  if (collections_) w.highestMonsterLevel = collections_->highestMonsterLevel;
  if (spawner_) w.fieldChanges = spawner_->fieldChanges;
  if (const AutoMergeNew* autoMerge = InWorld(GetWorld(), AutoMergeNew::instance)) {
    w.mergeTimer = autoMerge->mergeTimer;
    w.speedTimer = autoMerge->speedTimer;
  }
  eng::World& world = GetWorld();
  // Counts changes to the store itself, so values written there by other code lead to a commit
  // too.
  if (world.HasStore()) w.storeChanges = world.GetStore().ChangeCount();
  return w;
}

// The four countdowns count only when they rise. They fall during normal play, and treating that
// as a change would keep commits going without pause: 100 to 99.9 is ignored, 0 to 600 is not.
bool GameValuesNew::Changed(const Watched& a, const Watched& b) {
  // != also catches NaN turning up, which the save clamps.
  return a.speedLevel != b.speedLevel || a.monsterLevel != b.monsterLevel || a.incomeLevel != b.incomeLevel ||
         a.level != b.level || a.currentBattle != b.currentBattle ||
         a.highestMonsterLevel != b.highestMonsterLevel || a.fieldChanges != b.fieldChanges ||
         a.gold != b.gold || a.currentEXP != b.currentEXP || a.newReward != b.newReward ||
         a.soundOn != b.soundOn || a.storeChanges != b.storeChanges || b.timeToMiniGame > a.timeToMiniGame ||
         b.freespinTimer > a.freespinTimer || b.mergeTimer > a.mergeTimer || b.speedTimer > a.speedTimer;
}

// Only fills the store; the caller starts the commit. False means there was nothing to write to or
// no game to write.
bool GameValuesNew::PutRecord() {
  eng::World& world = GetWorld();
  if (!world.HasStore() || (!loaded && !gameData)) return false;
  eng::Store& store = world.GetStore();
  store.SetFloat("PlayTime", std::isfinite(playTime) ? playTime : 0.f);
  GameClock::See(store, world.Now());
  GameDataNew record(*this, collections_, spawner_);
  SaveSystemNew::PutRecord(record, store, &world.GetLog());
  return true;
}

void GameValuesNew::SaveAsChanged() {
  eng::World& world = GetWorld();
  if (!world.HasStore()) return;
  eng::Store& store = world.GetStore();
  const eng::Store::Collected done = store.Collect();
  // saveFailing_ limits a run of failed commits to one error in the log, and the first commit
  // without failures ends it with one message.
  if (done.failures && !saveFailing_) {
    world.GetLog().Error("Saving the store failed: " + done.error);
    saveFailing_ = true;
  } else if (done.commits && !done.failures && saveFailing_) {
    world.GetLog().Info("Game saved");
    saveFailing_ = false;
  }
  const Watched now = Watch();
  // A failed commit leaves its changes pending: they are retried like new ones.
  if (Changed(watched_, now) || (store.HasPendingChanges() && !store.SaveInFlight()))
    if (changedAt_ < 0) changedAt_ = gameClock_;
  watched_ = now;
  // A background commit that is still running kWaitAfter seconds after inFlightSince_ is no longer
  // left to itself.
  if (store.SaveInFlight() && gameClock_ - inFlightSince_ >= kWaitAfter) store.Drain();
  if (changedAt_ < 0 && !commitNow_) return;
  // Measured from the first uncommitted change, not the latest, so gold that rises every two
  // seconds cannot keep putting the commit off.
  if (!commitNow_ && gameClock_ - changedAt_ < kSaveWithin) return;
  if (store.SaveInFlight()) {
    if (!commitNow_) return;  // the running commit ends within a frame or two; this one follows
    store.Drain();
  }
  if (!PutRecord()) {
    // Drops the request; otherwise it would be tried again at the end of each frame.
    changedAt_ = -1.f;
    commitNow_ = false;
    return;
  }
  // Dated back to the change that led to the commit: a change at 10 seconds committed at 12
  // records 10, so kWaitAfter covers the delay before the commit as well.
  if (store.SaveInBackground()) inFlightSince_ = changedAt_ < 0 ? gameClock_ : changedAt_;
  changedAt_ = -1.f;
  commitNow_ = false;
  watched_ = Watch();  // the record's own keys were just written
}

bool GameValuesNew::Restore() {
  eng::Log& log = GetWorld().GetLog();
  MonsterSpawnerNew* spawner = Object().Get<MonsterSpawnerNew>();
  MonsterCollectionsNew* collections = Object().Get<MonsterCollectionsNew>();
  if (!spawner) log.Warning("GameValuesNew: no MonsterSpawnerNew beside it; the field stays empty");
  if (!collections) log.Warning("GameValuesNew: no MonsterCollectionsNew beside it");
  loaded = true;
  if (!available || !gameData) {
    if (collections) collections->LoadCollection(1);
    if (spawner) spawner->FirstPlay();
    return false;
  }
  // The pending reward is paid into gold and cleared together, so the next save holds it once.
  // Both now differ from the baseline taken in OnFirstRun, which makes the end-of-frame hook
  // commit them.
  gold = AddAmount(gold, newReward);
  newReward = 0;
  if (spawner) spawner->LoadMap(gameData->monstersOnField);
  if (collections) collections->LoadCollection(gameData->highestMonsterLevel);
  if (AutoMergeNew* autoMerge = InWorld(GetWorld(), AutoMergeNew::instance)) {
    autoMerge->mergeTimer = gameData->mergeTimer;
    autoMerge->speedTimer = gameData->speedTimer;
  }
  return true;
}

void GameValuesNew::SaveNow() {
  eng::World& world = GetWorld();
  if (!loaded && !gameData) {
    // Nothing has been played yet; saving now would write an empty field over the starting one.
    world.GetLog().Info("Save skipped: the new game has not started yet");
    return;
  }
  if (world.HasStore()) {
    world.GetStore().SetFloat("PlayTime", std::isfinite(playTime) ? playTime : 0.f);
    GameClock::See(world.GetStore(), world.Now());
  }
  // Looks the two behaviours up afresh, because a save can be asked for before OnFirstRun has
  // filled the cached pointers.
  SaveSystemNew::SaveGame(*this, Object().Get<MonsterCollectionsNew>(), Object().Get<MonsterSpawnerNew>());
  // What the save point committed needs no background commit.
  changedAt_ = -1.f;
  commitNow_ = false;
  // Before Restore the earlier baseline is kept.
  if (loaded) watched_ = Watch();
}

// Mobile systems may end a paused app without a quit, so this can be the last chance to save.
// Resuming saves nothing.
void GameValuesNew::OnAppPause(bool paused) {
  if (!paused) return;
  SaveNow();
  GetWorld().GetLog().Info("Pause");
}

// Losing focus saves by itself, whether or not a pause follows.
void GameValuesNew::OnAppFocus(bool focused) {
  if (!focused) SaveNow();
}

void GameValuesNew::OnAppQuit() {
  SaveNow();
  GetWorld().GetLog().Info("Quit");
}
