// Arbitrary text as a save record. FromJson (the import's check) never crashes, accepts only records
// within the shared ranges, and what it accepts writes back to the same record. LoadJson (the
// loader) accepts the same records unchanged, and repairs a record outside the ranges into them;
// loading through the game never crashes, never changes the stored text, and changes the game
// values only when the record was loaded (else a new game starts and the text is kept aside).
// Whatever was loaded, no value outside the ranges is kept, prices stay finite and the next save
// reads back and imports.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "app/DateTime.h"
#include "scene/World.h"
#include "store/Store.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "SaveRecordFuzz: %s\n", what);
  std::abort();
}

bool Finite(const GameValuesNew& v) {
  return std::isfinite(v.gold) && std::isfinite(v.nextEXP) && std::isfinite(v.currentEXP) &&
         std::isfinite(v.reward) && std::isfinite(v.nextSpeedPrice) && std::isfinite(v.nextMonsterPrice) &&
         std::isfinite(v.nextIncomePrice) && std::isfinite(v.newReward) && std::isfinite(v.freespinTimer) &&
         std::isfinite(v.timeToMiniGame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string error;
  const std::optional<GameDataNew> record = SaveSystemNew::FromJson(text, &error);
  if (record) {
    Check(!OutOfRange(*record), "an accepted record is outside the ranges");
    const auto again = SaveSystemNew::FromJson(SaveSystemNew::ToJson(*record), nullptr);
    Check(again && *again == *record, "an accepted record does not read back the same");
  } else {
    Check(!error.empty(), "a refused record has no error line");
  }
  std::vector<std::string> notes;
  const std::optional<GameDataNew> repaired = SaveSystemNew::LoadJson(text, nullptr, &notes);
  if (record)
    Check(repaired && *repaired == *record && notes.empty(), "the loader changed an accepted record");
  if (repaired) Check(!OutOfRange(*repaired), "the loader kept a value outside the ranges");

  std::shared_ptr<eng::Store> store(eng::Store::OpenInMemory());
  store->SetString(SaveSystemNew::gameDataKey, text);
  store->Save();
  eng::World::Services services;
  services.store = store;
  services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
  eng::World world(std::move(services));
  eng::SceneObject& gameManager = world.Create("GameManager");
  GameValuesNew& values = gameManager.Add<GameValuesNew>();
  gameManager.Add<MonsterCollectionsNew>();

  Check(store->GetString(SaveSystemNew::gameDataKey) == text, "loading changed the stored record");
  const GameValuesNew fresh;
  if (repaired) {
    Check(values.available && values.gameData, "a readable record was not loaded");
    Check(values.gold == repaired->gold && values.speedLevel == repaired->speedLevel &&
              values.currentBattle == repaired->currentBattle && values.newReward == repaired->newReward,
          "a loaded record was not copied");
    Check(!store->HasKey(SaveSystemNew::CorruptKey(1)), "a readable record was kept as damaged");
  } else {
    Check(!values.available && !values.gameData, "a refused record was loaded");
    Check(values.gold == fresh.gold && values.speedLevel == fresh.speedLevel && values.level == fresh.level &&
              values.currentEXP == fresh.currentEXP && values.newReward == fresh.newReward &&
              values.currentBattle == 1 && values.timeToMiniGame == 600.f,
          "a refused record changed the game values");
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    Check(blank ? !store->HasKey(SaveSystemNew::CorruptKey(1))
                : store->GetString(SaveSystemNew::CorruptKey(1)) == text,
          "a refused record was not kept aside");
  }

  for (int i = 0; i < 3; ++i) world.Step(1.f / 64);
  Check(Finite(values), "a game value is not finite");
  values.SaveNow();
  const auto saved = SaveSystemNew::FromJson(store->GetString(SaveSystemNew::gameDataKey), &error);
  Check(saved.has_value(), "the next save does not read back and import");
  if (!repaired) Check(saved->gold == 0 && saved->level == 1, "a new game saved someone else's values");
  return 0;
}
