#pragma once
// The player's economy and the game-wide timers; sits on "GameManager" with the spawner and the
// collection. Every other behaviour reaches it through `values`.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

#include "Classes/GameDataNew.h"
#include "Observer/SubjectNew.h"
#include "app/DateTime.h"
#include "scene/Template.h"
#include "scene/World.h"
#include "time/Task.h"

class MonsterCollectionsNew;
class MonsterSpawnerNew;

namespace eng {
class AudioSource;
class AudioClip;
}  // namespace eng

class GameValuesNew : public SubjectNew {
 public:
  GameValuesNew();

  static GameValuesNew* values;

  int speedLevel = 1, monsterLevel = 1, incomeLevel = 1;
  double gold = 0;
  double nextEXP = 0;
  double currentEXP = 0;
  int level = 1;
  double reward = 0;
  eng::TemplateRef pfIncomePopUp;
  double nextSpeedPrice = 0, nextMonsterPrice = 0, nextIncomePrice = 0;
  bool draggable = false;
  int currentBattle = 1;
  double newReward = 0;
  bool soundOn = true;
  bool test = false;
  eng::AudioSource* bgm = nullptr;
  float freespinTimer = 0;
  bool spining = false;
  float adsTimer = 0;
  float playTime = 0;
  float interDelay = 0;
  float timeToMiniGame = 600;
  eng::SceneObject* trashbin = nullptr;
  bool loaded = false;
  bool available = false;
  float inactiveTimer = 0;
  std::string lastLogin;
  eng::TemplateRef allyHit, enemyHit;
  std::optional<GameDataNew> gameData;
  // The latest date and time the game had seen before this run (time away counts from it).
  std::optional<eng::DateTime> latestSeen;
  bool adsRemoved = false;
  eng::SceneObject* playgroundUI = nullptr;
  eng::SceneObject* battleUI = nullptr;

  void SetPrice();
  void SetExpAndReward();
  void PlaySoundNew(eng::AudioSource* source, std::shared_ptr<eng::AudioClip> clip = nullptr);
  static std::string FormatNumber(double number);
  eng::Task IncreaseGold();
  // Saves "PlayTime" and the game record, as pause, focus loss and quit do.
  void SaveNow();
  // Every change to the record or the store is committed within this much unscaled game time of its
  // first change; the changes of a burst go in one commit.
  static constexpr float kSaveWithin = 0.5f;
  // A commit still running when its oldest change is this old is waited for (only a game that runs
  // far faster than real time, or a stalled disk, gets there).
  static constexpr float kWaitAfter = 0.9f;
  // Commits the record and the store on this frame (a reward paid for with a video).
  void CommitSoon() { commitNow_ = true; }
  // Saves as the game changes, at the end of every frame of this world (once per world: the game's
  // install does it), so that a commit holds the state of a whole frame.
  static void InstallSaving(eng::World& world);

  // base^(level - 1) x factor in single precision widened to double; where that is not finite, the
  // same in double; beyond the double range, the largest double (and *clamped = true).
  static double FloatFormula(float base, int level, float factor, bool* clamped);
  // `instance` if it is a behaviour of this world, else null: a singleton left behind by a world
  // that went away is never followed.
  template <class T>
  static T* InWorld(const eng::World& world, T* instance);
  // amount + add, kept finite: beyond the range it stays at the largest double of its sign.
  static double AddAmount(double amount, double add);

  void OnCreated() override;
  void OnFirstRun() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnAppQuit() override;

 private:
  // Levels and field entries of a loaded record are kept within the fighter tables (logged).
  void KeepWithinTables();
  bool ScreenActive() const;
  // The once-only restore step: the saved field and collection, or the first-play field. Returns
  // false when the frame's step ends here (first play).
  bool Restore();

  // What the record holds that changes on events: compared every frame, so a change is seen without
  // building the record. Timers count down every frame and are carried by the next commit; a timer
  // that went up (a boost, a spin, a mini-game's countdown restarted) is a change.
  struct Watched {
    int speedLevel = 0, monsterLevel = 0, incomeLevel = 0, level = 0, currentBattle = 0;
    int highestMonsterLevel = 0;
    unsigned fieldChanges = 0;
    double gold = 0, currentEXP = 0, newReward = 0;
    bool soundOn = false;
    std::uint64_t storeChanges = 0;
    float timeToMiniGame = 0, freespinTimer = 0, mergeTimer = 0, speedTimer = 0;
  };
  Watched Watch();
  static bool Changed(const Watched& was, const Watched& now);
  // Collects finished background commits; starts one when changes have waited kSaveWithin, and
  // waits for one whose oldest change nears a second.
  void SaveAsChanged();
  // Writes "PlayTime" and the record into the store (no commit). False when there is nothing to save.
  bool PutRecord();

  Watched watched_;
  float gameClock_ = 0.f;       // unscaled seconds of play
  float changedAt_ = -1.f;      // when the oldest change not yet handed to a commit was seen; -1: none
  float inFlightSince_ = -1.f;  // the oldest change of the commit that runs
  bool commitNow_ = false;
  bool saveFailing_ = false;  // background commits fail: logged once until one succeeds
  MonsterCollectionsNew* collections_ = nullptr;
  MonsterSpawnerNew* spawner_ = nullptr;
};

// Singletons clear themselves when destroyed (and every behaviour is destroyed with its world), so a
// set one is alive: it is checked to be of this world and not on its way out, with no scan.
template <class T>
T* GameValuesNew::InWorld(const eng::World& world, T* instance) {
  if (!instance || instance->IsDestroyed()) return nullptr;
  const eng::SceneObject& obj = instance->Object();
  return &obj.GetWorld() == &world && !obj.IsDestroyed() ? instance : nullptr;
}
