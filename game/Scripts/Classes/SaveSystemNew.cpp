/*
 * Turns the save record into JSON text and back, and keeps that text under one key of the store.
 * Saving clamps a copy, writes its text and commits; loading fetches the value, checks the types
 * and then clamps. A value that cannot be read is copied to backup keys before the caller gets
 * nothing back. Two readers share the type checks: FromJson refuses repeated or out-of-range
 * members, while LoadJson repairs and notes them.
 */
#include "Classes/SaveSystemNew.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "app/Log.h"
#include "json/Json.h"
#include "store/Store.h"

namespace {

// The largest finite value of the member's sign; NaN has no sign worth keeping and becomes 0.
template <class T>
T FiniteOrClamped(T v, const char* name, std::vector<std::string>* clamped) {
  // JSON has no number for infinity or NaN, so such a value has to be replaced before it reaches
  // the text.
  if (std::isfinite(v)) return v;
  if (clamped) clamped->push_back(name);
  if (std::isnan(v)) return T(0);
  // lowest() and not min(), which for floating types is the smallest positive value.
  return v > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
}

// The member names here must match those in RecordFromJson, which refuses a record lacking one of
// them. A new member therefore needs a line in both functions, and a row in the range table if it
// is a number.
eng::Json RecordToJson(const GameDataNew& r, std::vector<std::string>* clamped) {
  auto d = [&](double v, const char* n) { return FiniteOrClamped(v, n, clamped); };
  // Floats are widened to double on output and read back to the same float.
  auto f = [&](float v, const char* n) { return static_cast<double>(FiniteOrClamped(v, n, clamped)); };
  eng::Json j = eng::Json::object();
  j["speedLevel"] = r.speedLevel;
  j["monsterLevel"] = r.monsterLevel;
  j["incomeLevel"] = r.incomeLevel;
  j["gold"] = d(r.gold, "gold");
  j["nextEXP"] = d(r.nextEXP, "nextEXP");
  j["currentEXP"] = d(r.currentEXP, "currentEXP");
  j["level"] = r.level;
  j["reward"] = d(r.reward, "reward");
  j["nextSpeedPrice"] = d(r.nextSpeedPrice, "nextSpeedPrice");
  j["nextMonsterPrice"] = d(r.nextMonsterPrice, "nextMonsterPrice");
  j["nextIncomePrice"] = d(r.nextIncomePrice, "nextIncomePrice");
  j["currentBattle"] = r.currentBattle;
  j["soundOn"] = r.soundOn;
  j["newReward"] = d(r.newReward, "newReward");
  j["highestMonsterLevel"] = r.highestMonsterLevel;
  j["monstersOnField"] = r.monstersOnField;
  j["timeToMiniGame"] = f(r.timeToMiniGame, "timeToMiniGame");
  j["mergeTimer"] = f(r.mergeTimer, "mergeTimer");
  j["speedTimer"] = f(r.speedTimer, "speedTimer");
  j["freespinTimer"] = f(r.freespinTimer, "freespinTimer");
  j["lastLogin"] = r.lastLogin;
  return j;
}

bool RecordFromJson(const eng::Json& j, GameDataNew& r, std::string* err) {
  if (!j.is_object()) {
    if (err) *err = "the record is not a JSON object";
    return false;
  }
  // Reads straight into r and stops at the first member that fails, so err describes that one and
  // r is left partly filled. Both callers drop the record on false.
  if (!(eng::ReadInt(j, "speedLevel", r.speedLevel, err) &&
        eng::ReadInt(j, "monsterLevel", r.monsterLevel, err) &&
        eng::ReadInt(j, "incomeLevel", r.incomeLevel, err) && eng::ReadDouble(j, "gold", r.gold, err) &&
        eng::ReadDouble(j, "nextEXP", r.nextEXP, err) &&
        eng::ReadDouble(j, "currentEXP", r.currentEXP, err) && eng::ReadInt(j, "level", r.level, err) &&
        eng::ReadDouble(j, "reward", r.reward, err) &&
        eng::ReadDouble(j, "nextSpeedPrice", r.nextSpeedPrice, err) &&
        eng::ReadDouble(j, "nextMonsterPrice", r.nextMonsterPrice, err) &&
        eng::ReadDouble(j, "nextIncomePrice", r.nextIncomePrice, err) &&
        eng::ReadInt(j, "currentBattle", r.currentBattle, err) &&
        eng::ReadBool(j, "soundOn", r.soundOn, err) && eng::ReadDouble(j, "newReward", r.newReward, err) &&
        eng::ReadInt(j, "highestMonsterLevel", r.highestMonsterLevel, err) &&
        eng::ReadIntArray(j, "monstersOnField", r.monstersOnField, err)))
    return false;
  // The count is checked here, for both readers, because clamping later changes entries but never
  // how many there are.
  if (r.monstersOnField.size() != 16) {
    if (err)
      *err = "member 'monstersOnField' has " + std::to_string(r.monstersOnField.size()) + " entries, not 16";
    return false;
  }
  return eng::ReadFloat(j, "timeToMiniGame", r.timeToMiniGame, err) &&
         eng::ReadFloat(j, "mergeTimer", r.mergeTimer, err) &&
         eng::ReadFloat(j, "speedTimer", r.speedTimer, err) &&
         eng::ReadFloat(j, "freespinTimer", r.freespinTimer, err) &&
         eng::ReadString(j, "lastLogin", r.lastLogin, err);
}

void Info(eng::Log* log, const std::string& line) {
  if (log) log->Info(line);
}
void Warn(eng::Log* log, const std::string& line) {
  if (log) log->Warning(line);
}

// Turns the store's exception into a return value, so a failed write is logged and the game goes
// on. The values already set are not rolled back here.
bool Commit(eng::Store& store, eng::Log* log) {
  try {
    store.Save();
    return true;
  } catch (const eng::StoreError& e) {
    if (log) log->Error(std::string("Saving the store failed: ") + e.what());
    return false;
  }
}

// The stored value as text, whatever type it was stored as.
std::string StoredText(const eng::Store::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  // Reached only when the value is neither a text nor an int; std::get would throw for anything
  // but a float.
  eng::Json number = static_cast<double>(std::get<float>(v));
  return eng::DumpJson(number);
}

// Keeps a record that could not be read under the newest backup key, moving older backups down and
// dropping the oldest. An empty text is not kept: it would push a real backup out for nothing. The
// same text twice (the game was closed again before it saved) is kept once.
void KeepCorrupt(eng::Store& store, const std::string& text, const std::string& reason, eng::Log* log) {
  const std::string newest = SaveSystemNew::CorruptKey(1);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Warn(log, "Game data damaged (" + reason + "); it is empty, nothing to keep");
    return;
  }
  // Without this check, starting three times on the same bad record would fill all three keys with
  // it and push out the older backups. Only the newest is compared, so an equal text further down
  // does not count.
  if (store.HasKey(newest) && store.GetString(newest) == text) {
    Warn(log, "Game data damaged (" + reason + "); already kept as " + newest);
    return;
  }
  // Runs from the oldest slot to the newest, so each text is copied before its own slot is
  // overwritten: 2 goes to 3, then 1 goes to 2. The other way round, the text of 1 would end up in
  // both.
  for (int n = SaveSystemNew::kCorruptBackups; n >= 2; --n) {
    const std::string from = SaveSystemNew::CorruptKey(n - 1);
    if (store.HasKey(from)) store.SetString(SaveSystemNew::CorruptKey(n), store.GetString(from));
  }
  store.SetString(newest, text);
  // Committed at once, since the next save replaces the damaged text under the main key and this
  // copy is then the one left.
  Commit(store, log);
  Warn(log, "Game data damaged (" + reason + "); kept as " + newest + ", starting a new game");
}

}  // namespace

std::string SaveSystemNew::CorruptKey(int n) {
  return gameDataKey + ".corrupt." + std::to_string(n);
}

// Replaces only numbers that are not finite and does not apply the ranges; PutRecord clamps before
// calling it.
std::string SaveSystemNew::ToJson(const GameDataNew& record, int indent, std::vector<std::string>* clamped) {
  return eng::DumpJson(RecordToJson(record, clamped), indent);
}

std::optional<GameDataNew> SaveSystemNew::FromJson(std::string_view text, std::string* error) {
  std::optional<eng::Json> j = eng::ParseJson(text, error);
  if (!j) return std::nullopt;
  GameDataNew record;
  if (!RecordFromJson(*j, record, error)) return std::nullopt;
  // Looks at the raw text, because the parsed object no longer shows that a member was repeated.
  // It runs after the type checks, so a wrong type is reported first.
  if (std::optional<std::string> twice = eng::DuplicateMember(text)) {
    if (error) *error = "member '" + *twice + "' is given twice";
    return std::nullopt;
  }
  if (std::optional<std::string> outside = OutOfRange(record)) {
    if (error) *error = *outside;
    return std::nullopt;
  }
  return record;
}

// Fails only on broken JSON, a missing or mistyped member or a wrong list length. A "level" of 0
// loads as 1 with a note here, where FromJson refuses the whole record. On failure notes is left
// untouched.
std::optional<GameDataNew> SaveSystemNew::LoadJson(std::string_view text, std::string* error,
                                                   std::vector<std::string>* notes) {
  std::optional<eng::Json> j = eng::ParseJson(text, error);
  if (!j) return std::nullopt;
  GameDataNew record;
  if (!RecordFromJson(*j, record, error)) return std::nullopt;
  std::vector<std::string> lines;
  if (std::optional<std::string> twice = eng::DuplicateMember(text))
    lines.push_back("member '" + *twice + "' is given twice; the last is kept");
  for (std::string& line : ClampToRanges(record)) lines.push_back(std::move(line));
  if (notes) *notes = std::move(lines);
  return record;
}

void SaveSystemNew::PutRecord(const GameDataNew& record, eng::Store& store, eng::Log* log) {
  // What is written always reads back and imports: a value the game cannot hold is kept at the
  // nearest one it can.
  GameDataNew kept = record;
  for (const std::string& line : ClampToRanges(kept)) Warn(log, "Save: " + line);
  // After the clamp every number is finite, so ToJson has nothing left to replace and needs no
  // list for the names.
  store.SetString(gameDataKey, ToJson(kept));
}

bool SaveSystemNew::SaveRecord(const GameDataNew& record, eng::Store& store, eng::Log* log) {
  PutRecord(record, store, log);
  if (!Commit(store, log)) return false;
  Info(log, "Game saved");
  return true;
}

// Returns nothing both when there is no saved game and when the saved one is damaged; only the log
// and the backup keys tell the two apart.
std::optional<GameDataNew> SaveSystemNew::LoadGame(eng::Store& store, eng::Log* log) {
  std::optional<eng::Store::Value> stored = store.Get(gameDataKey);
  if (!stored) {
    // Asked only after Get found nothing, to tell a missing key from a row that is there but
    // cannot be read.
    if (std::optional<std::string> raw = store.UnreadableValue(gameDataKey)) {
      // A row the store cannot read (a blob, a damaged kind): its bytes are kept before the new
      // game's first save writes the key.
      KeepCorrupt(store, *raw, "the stored row cannot be read", log);
      return std::nullopt;
    }
    Info(log, "Game data not found");
    return std::nullopt;
  }
  const std::string text = StoredText(*stored);
  std::string error;
  // A number under the key is never parsed as a record; it goes to the backup as text with this
  // reason.
  if (!std::holds_alternative<std::string>(*stored)) {
    error = "the stored value is not a text";
  } else if (std::vector<std::string> notes;
             std::optional<GameDataNew> record = LoadJson(text, &error, &notes)) {
    for (const std::string& note : notes) Warn(log, "Game data: " + note);
    return record;
  }
  // The main key keeps its damaged text until a save replaces it, so the next load may meet it
  // again; KeepCorrupt recognises that case.
  KeepCorrupt(store, text, error, log);
  return std::nullopt;
}

// The result says whether there was a record to delete; a failed commit shows only in the log. The
// backups of damaged records stay.
bool SaveSystemNew::DeleteGame(eng::Store& store, eng::Log* log) {
  if (!store.HasKey(gameDataKey)) return false;
  store.DeleteKey(gameDataKey);
  Commit(store, log);
  Info(log, "Game data deleted");
  return true;
}
