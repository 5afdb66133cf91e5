// Arbitrary text as a save record: FromJson never crashes and what it accepts writes back to the
// same record; loading it through the game never crashes, never changes the stored text, and
// changes the game values only when the record was accepted (else a new game starts and the text
// is kept aside). Whatever was loaded, prices and thresholds stay finite and the next save reads.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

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
    const auto again = SaveSystemNew::FromJson(SaveSystemNew::ToJson(*record), nullptr);
    Check(again && *again == *record, "an accepted record does not read back the same");
  } else {
    Check(!error.empty(), "a refused record has no error line");
  }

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
  if (record) {
    Check(values.available, "an accepted record was not loaded");
    Check(values.gold == record->gold && values.speedLevel == record->speedLevel &&
              values.currentBattle == record->currentBattle && values.newReward == record->newReward,
          "an accepted record was not copied");
    Check(!store->HasKey(SaveSystemNew::CorruptKey(1)), "an accepted record was kept as damaged");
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
  Check(saved.has_value(), "the next save does not read back");
  if (!record) Check(saved->gold == 0 && saved->level == 1, "a new game saved someone else's values");
  return 0;
}
