// The save record gathered from the game's behaviours, and the saves that start from a world: kept
// here so that the record and its reader and writer (Classes/) depend on no behaviour.
#include "AutoMergeNew.h"
#include "Classes/GameDataNew.h"
#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "app/DateTime.h"
#include "scene/World.h"

GameDataNew::GameDataNew(const GameValuesNew& gameValues, const MonsterCollectionsNew& collections,
                         const MonsterSpawnerNew& spawner)
    : GameDataNew(gameValues, &collections, &spawner) {}

GameDataNew::GameDataNew(const GameValuesNew& v, const MonsterCollectionsNew* collections,
                         const MonsterSpawnerNew* spawner)
    : speedLevel(v.speedLevel),
      monsterLevel(v.monsterLevel),
      incomeLevel(v.incomeLevel),
      gold(v.gold),
      nextEXP(v.nextEXP),
      currentEXP(v.currentEXP),
      level(v.level),
      reward(v.reward),
      nextSpeedPrice(v.nextSpeedPrice),
      nextMonsterPrice(v.nextMonsterPrice),
      nextIncomePrice(v.nextIncomePrice),
      currentBattle(v.currentBattle),
      soundOn(v.soundOn),
      newReward(v.newReward),
      timeToMiniGame(v.timeToMiniGame),
      freespinTimer(v.freespinTimer) {
  if (collections) highestMonsterLevel = collections->highestMonsterLevel;
  // One entry per platform slot, 0 for an empty one.
  monstersOnField.assign(16, 0);
  if (spawner)
    for (int position : spawner->occupiedPositions)
      if (position >= 0 && position < 16) {
        const int monsterLevelOnSlot = spawner->GetMonsterLevel(position);
        monstersOnField[position] = monsterLevelOnSlot > 0 ? monsterLevelOnSlot : 0;
      }
  if (!v.loaded && v.gameData) {
    // Saved before the first frame restored the field: the loaded field stays as it was.
    highestMonsterLevel = v.gameData->highestMonsterLevel;
    monstersOnField = v.gameData->monstersOnField;
    mergeTimer = v.gameData->mergeTimer;
    speedTimer = v.gameData->speedTimer;
  } else if (AutoMergeNew* autoMerge = GameValuesNew::InWorld(v.GetWorld(), AutoMergeNew::instance)) {
    mergeTimer = autoMerge->mergeTimer;
    speedTimer = autoMerge->speedTimer;
  } else if (v.gameData) {
    // No auto merge in this scene: the loaded boosts are kept, not lost.
    mergeTimer = v.gameData->mergeTimer;
    speedTimer = v.gameData->speedTimer;
  }
  lastLogin = eng::FormatDateTime(v.GetWorld().Now());
}

void SaveSystemNew::SaveGame(const GameValuesNew& values, const MonsterCollectionsNew& collections,
                             const MonsterSpawnerNew& spawner) {
  SaveGame(values, &collections, &spawner);
}

void SaveSystemNew::SaveGame(const GameValuesNew& values, const MonsterCollectionsNew* collections,
                             const MonsterSpawnerNew* spawner) {
  eng::World& world = values.GetWorld();
  if (!values.loaded && !values.gameData) {
    // A new game whose first frame has not run: its starting field is not placed yet.
    world.GetLog().Info("Save skipped: the new game has not started yet");
    return;
  }
  if (!world.HasStore()) {
    world.GetLog().Warning("Save: no store, game not saved");
    return;
  }
  SaveRecord(GameDataNew(values, collections, spawner), world.GetStore(), &world.GetLog());
}

std::optional<GameDataNew> SaveSystemNew::LoadGame(eng::World& world) {
  if (!world.HasStore()) {
    world.GetLog().Info("Game data not found");
    return std::nullopt;
  }
  return LoadGame(world.GetStore(), &world.GetLog());
}

void SaveSystemNew::DeleteGame(eng::World& world) {
  if (world.HasStore()) DeleteGame(world.GetStore(), &world.GetLog());
}
