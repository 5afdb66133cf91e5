/*
 * Reads and writes the saved game as JSON. StateJson describes a running world: it takes the
 * record as it stands now and adds the scene, time scale and battle. SaveCommand needs only a
 * store; its verb picks a branch that does the work and returns the exit code, with results on out
 * and failures on err. Records pass through SaveSystemNew both ways, so reports, exports and the
 * store share one format.
 */
#include "State.h"

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "BattleState.h"
#include "Classes/GameDataNew.h"
#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "app/DateTime.h"
#include "app/Files.h"
#include "app/Text.h"
#include "json/Json.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"

namespace game {

namespace {

GameDataNew RecordNow(eng::World& world) {
  // Live values come first because the stored record may lag behind play.
  if (auto* values = world.FindBehaviour<GameValuesNew>())
    return GameDataNew(*values, values->Object().Get<MonsterCollectionsNew>(),
                       values->Object().Get<MonsterSpawnerNew>());
  // A stored record that fails to load falls through to a new game's without a message, as no
  // error or note list is passed.
  if (world.HasStore() && world.GetStore().HasKey(SaveSystemNew::gameDataKey))
    if (auto stored =
            SaveSystemNew::LoadJson(world.GetStore().GetString(SaveSystemNew::gameDataKey), nullptr, nullptr))
      return *stored;
  GameDataNew fresh;
  fresh.lastLogin = eng::FormatDateTime(world.Now());
  return fresh;
}

// The stored record, or nothing with one line on err (missing or damaged).
std::optional<GameDataNew> StoredRecord(eng::Store& store, const std::string& verb, std::ostream& err) {
  const std::optional<eng::Store::Value> stored = store.Get(SaveSystemNew::gameDataKey);
  if (!stored) {
    err << "save " << verb << ": no saved game\n";
    return std::nullopt;
  }
  // This text stands when the value is of another type; for a text, LoadJson is given the string
  // to report its own error.
  std::string error = "the stored value is not a text";
  std::optional<GameDataNew> record;
  std::vector<std::string> notes;
  if (const auto* text = std::get_if<std::string>(&*stored))
    record = SaveSystemNew::LoadJson(*text, &error, &notes);
  if (!record) err << "save " << verb << ": the saved game is damaged: " << eng::Echo(error) << "\n";
  // As the game would load it; what it repairs is said once.
  for (const std::string& note : notes) err << "save " << verb << ": " << eng::Echo(note) << "\n";
  return record;
}

}  // namespace

std::string StateJson(eng::World& world) {
  const GameDataNew record = RecordNow(world);
  // The record's text is parsed back into an object so that members can be added; this relies on
  // ToJson writing valid JSON.
  eng::Json state = *eng::ParseJson(SaveSystemNew::ToJson(record), nullptr);
  state["field"] = record.monstersOnField;
  state["timeScale"] = world.GetTime().timeScale;
  state["scene"] = world.ActiveSceneName();
  const BattleSnapshot battle = ReadBattle(world);
  state["battle"] = {{"allyHp", battle.allyHp},       {"enemyHp", battle.enemyHp}, {"finish", battle.finish},
                     {"winStreak", battle.winStreak}, {"fill", battle.fill},       {"bonus", battle.bonus}};
  return eng::DumpJson(state, 2);
}

int SaveCommand(const std::string& verb, const std::string& file, eng::Store& store, std::ostream& out,
                std::ostream& err) {
  if (verb == "show") {
    // Asked before HasKey, so a damaged row gets its own message and code 2.
    if (store.UnreadableValue(SaveSystemNew::gameDataKey)) {
      err << "save show: the saved game is damaged: the stored row cannot be read\n";
      return 2;
    }
    // Having no save is a normal answer here and returns 0, while export treats it as a failure
    // and returns 2.
    if (!store.HasKey(SaveSystemNew::gameDataKey)) {
      out << "no saved game\n";
      return 0;
    }
    std::optional<GameDataNew> record = StoredRecord(store, verb, err);
    if (!record) return 2;
    out << SaveSystemNew::ToJson(*record, 2) << "\n";
    return 0;
  }
  if (verb == "export" || verb == "import") {
    if (file.empty()) {
      err << "save " << verb << ": needs a FILE\n";
      return 2;
    }
  }
  if (verb == "export") {
    // Loaded before the file is opened: opening truncates it, so an earlier export survives when
    // there is no usable record.
    std::optional<GameDataNew> record = StoredRecord(store, verb, err);
    if (!record) return 2;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << SaveSystemNew::ToJson(*record, 2) << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails only at the
    // end, such as on a full disk.
    f.close();
    if (!f) {
      err << "save export: cannot write " << eng::Echo(file) << "\n";
      return 2;
    }
    out << "saved game written to " << eng::Echo(file) << "\n";
    return 0;
  }
  if (verb == "import") {
    std::string text, error;
    if (!eng::ReadSmallFile(file, text, error)) {
      err << "save import: " << eng::Echo(file) << " " << error << "\n";
      return 2;
    }
    std::optional<GameDataNew> record = SaveSystemNew::FromJson(text, &error);
    if (!record) {
      err << "save import: " << eng::Echo(file) << ": " << eng::Echo(error) << "\n";
      return 2;
    }
    // The record is written out afresh instead of storing the file's own text, so the file's
    // layout does not reach the store.
    store.SetString(SaveSystemNew::gameDataKey, SaveSystemNew::ToJson(*record));
    try {
      store.Save();
    } catch (const eng::StoreError& e) {
      err << "save import: " << e.what() << "\n";
      return 2;
    }
    out << "saved game imported from " << eng::Echo(file) << "\n";
    return 0;
  }
  if (verb == "reset") {
    if (!store.HasKey(SaveSystemNew::gameDataKey)) {
      out << "no saved game\n";
      return 0;
    }
    store.DeleteKey(SaveSystemNew::gameDataKey);
    try {
      store.Save();
    } catch (const eng::StoreError& e) {
      // Held by another program, or a full disk: the record is still there.
      err << "save reset: " << e.what() << "; nothing was deleted\n";
      // No other branch returns 3, so a script can tell a deletion that could not be saved from
      // the other failures.
      return 3;
    }
    out << "Game data deleted\n";
    return 0;
  }
  err << "save: unknown command '" << eng::Excerpt(verb) << "' (show, export FILE, import FILE, reset)\n";
  return 2;
}

}  // namespace game
