/*
 * Exercises the save record at three depths. The first tests turn a GameDataNew into JSON text and
 * back with no store involved, checking the exact text, the refusals and the clamping. The next
 * ones put good, damaged and unreadable text under "gameData" in a store and check what a load
 * returns, logs and keeps under the numbered backup keys. The last ones run a game world on a
 * store file, count commits through a callback and reopen the file to see what reached the disk.
 * Saves there finish outside the frame step, so the tests drain the store before they count or
 * read.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "Classes/SaveSystemNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "json/Json.h"
#include "store/Store.h"
#include "support/RunExe.h"
#include "support/WorldFixture.h"

namespace {

// Values are picked so that a lossy round trip shows: 1.0 / 3 needs all its digits as a double,
// and 0.3f and 1e-7f have no exact binary form. The three filled slots hold different levels at
// uneven places, so a shifted or reordered field would not compare equal.
GameDataNew SampleRecord() {
  GameDataNew r;
  r.speedLevel = 2;
  r.monsterLevel = 3;
  r.incomeLevel = 4;
  r.gold = 1234.5;
  r.nextEXP = 2500;
  r.currentEXP = 1.0 / 3;
  r.level = 2;
  r.reward = 750.0000298023224;
  r.nextSpeedPrice = 60000;
  r.nextMonsterPrice = 323999.96875;
  r.nextIncomePrice = 1485000;
  r.currentBattle = 7;
  r.soundOn = false;
  r.newReward = 2.5;
  r.highestMonsterLevel = 6;
  r.monstersOnField[4] = 1;
  r.monstersOnField[7] = 6;
  r.monstersOnField[9] = 2;
  r.timeToMiniGame = 0.3f;
  r.mergeTimer = 29.75f;
  r.speedTimer = 1e-7f;
  r.freespinTimer = 34000.5f;
  r.lastLogin = "2026-12-29 12:00:00";
  return r;
}

// The whole text is compared, so moving a member or changing number formatting fails here. Whole
// doubles keep their ".0" (2500.0) while integers have none, and floats are written widened to
// double, which is why 0.3f appears as 0.30000001192092896.
TEST(SaveRecord, JsonTextKeepsMemberOrderAndSixteenSlots) {
  EXPECT_EQ(
      SaveSystemNew::ToJson(SampleRecord()),
      R"({"speedLevel":2,"monsterLevel":3,"incomeLevel":4,"gold":1234.5,"nextEXP":2500.0,)"
      R"("currentEXP":0.3333333333333333,"level":2,"reward":750.0000298023224,"nextSpeedPrice":60000.0,)"
      R"("nextMonsterPrice":323999.96875,"nextIncomePrice":1485000.0,"currentBattle":7,"soundOn":false,)"
      R"("newReward":2.5,"highestMonsterLevel":6,"monstersOnField":[0,0,0,0,1,0,0,6,0,2,0,0,0,0,0,0],)"
      R"("timeToMiniGame":0.30000001192092896,"mergeTimer":29.75,"speedTimer":1.0000000116860974e-07,)"
      R"("freespinTimer":34000.5,"lastLogin":"2026-12-29 12:00:00"})");
}

// Writes with an indent of 2 and reads that back, so the reader must accept the spaced-out layout
// as well as the compact one used further down.
TEST(SaveRecord, ReadsBackExactly) {
  const GameDataNew r = SampleRecord();
  std::string error;
  auto back = SaveSystemNew::FromJson(SaveSystemNew::ToJson(r, 2), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);
  // Members it does not know are left alone.
  std::string text = SaveSystemNew::ToJson(r);
  // Position 1 is just past the opening brace, so the unknown member comes first and its trailing
  // comma joins it to the real ones.
  text.insert(1, R"("futureMember":[1,2],)");
  EXPECT_TRUE(SaveSystemNew::FromJson(text, nullptr));
}

TEST(SaveRecord, RefusesABadRecordNamingTheMember) {
  // Swaps the raw text of one value, which allows values a GameDataNew could not hold, such as 2.5
  // for a level.
  auto with = [](const std::string& member, const std::string& value) {
    std::string text = SaveSystemNew::ToJson(SampleRecord());
    // The quotes and colon are part of the search, so a name is matched whole and not as a piece
    // of a longer one.
    const std::string key = "\"" + member + "\":";
    const size_t at = text.find(key) + key.size();
    // The array holds commas of its own, so its value runs through the closing bracket. Other
    // values stop before the next comma or brace: for "level":2, only the 2 is replaced. lastLogin
    // is the last member and stops at the closing brace.
    const size_t end = member == "monstersOnField" ? text.find(']', at) + 1 : text.find_first_of(",}", at);
    return text.replace(at, end - at, value);
  };
  // Goes through the parser instead of cutting text, so what is left is valid JSON and the refusal
  // can only come from the absent member.
  auto without = [](const std::string& member) {
    eng::Json j = *eng::ParseJson(SaveSystemNew::ToJson(SampleRecord()), nullptr);
    j.erase(member);
    return eng::DumpJson(j);
  };
  struct Case {
    std::string text;
    std::string error;
  };
  // Range cases sit just past one limit while passing the one before it. 4294967296 is 2^32, a
  // valid 64-bit number that would become 0 if cut to 32 bits. 1e39 fits a double but not a float,
  // whose largest value is about 3.4e38, while 1e999 is too large even for a double and is refused
  // by the parser itself.
  const Case cases[] = {
      {"", "parse"},
      {"{\"speedLevel\":1", "parse"},
      {"[1,2]", "the record is not a JSON object"},
      {"null", "the record is not a JSON object"},
      {without("gold"), "member 'gold' is missing"},
      {without("lastLogin"), "member 'lastLogin' is missing"},
      {without("monstersOnField"), "member 'monstersOnField' is missing"},
      {with("level", "2.5"), "member 'level' is not an integer"},
      {with("level", "\"2\""), "member 'level' is not an integer"},
      {with("speedLevel", "4294967296"), "member 'speedLevel' is out of the 32-bit integer range"},
      {with("gold", "\"lots\""), "member 'gold' is not a number"},
      {with("gold", "null"), "member 'gold' is not a number"},
      {with("nextEXP", "1e999"), "number overflow"},
      {with("soundOn", "1"), "member 'soundOn' is not a boolean"},
      {with("timeToMiniGame", "1e39"), "member 'timeToMiniGame' is out of the float range"},
      {with("monstersOnField", "[0,0,0]"), "member 'monstersOnField' has 3 entries, not 16"},
      {with("monstersOnField", "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"), "has 17 entries, not 16"},
      {with("monstersOnField", "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"x\"]"),
       "element 15 of member 'monstersOnField' is not an integer"},
      {with("monstersOnField", "{}"), "member 'monstersOnField' is not an array"},
      {with("lastLogin", "12"), "member 'lastLogin' is not a string"},
  };
  // The expected text is looked for as a part of the message, so wording around it, such as the
  // parser's own details, may change freely.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SaveSystemNew::FromJson(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n -> " << error;
  }
}

// JSON has no infinity or NaN, so the writer must replace them. Plus infinity becomes the largest
// value of the member's type, minus infinity the lowest, and NaN becomes 0.
TEST(SaveRecord, NonFiniteNumbersAreNeverWritten) {
  GameDataNew r;
  r.gold = std::numeric_limits<double>::infinity();
  r.nextEXP = std::nan("");
  r.newReward = -std::numeric_limits<double>::infinity();
  r.mergeTimer = -std::numeric_limits<float>::infinity();
  r.freespinTimer = std::nanf("");
  // Collects the names of the replaced members, in record order.
  std::vector<std::string> clamped;
  auto back = eng::ParseJson(SaveSystemNew::ToJson(r, -1, &clamped), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["gold"].get<double>(), std::numeric_limits<double>::max());
  EXPECT_EQ((*back)["nextEXP"].get<double>(), 0);
  EXPECT_EQ((*back)["newReward"].get<double>(), std::numeric_limits<double>::lowest());
  EXPECT_EQ((*back)["mergeTimer"].get<float>(), std::numeric_limits<float>::lowest());
  EXPECT_EQ((*back)["freespinTimer"].get<float>(), 0.f);
  EXPECT_EQ(clamped,
            (std::vector<std::string>{"gold", "nextEXP", "newReward", "mergeTimer", "freespinTimer"}));

  // SaveRecord applies each member's own range, which is tighter than what ToJson does alone: the
  // mergeTimer that came out above as the lowest float is stored here as 0, the bottom of
  // 0..86400.
  auto store = eng::Store::OpenInMemory();
  eng::Log log;
  ASSERT_TRUE(SaveSystemNew::SaveRecord(r, *store, &log));
  // Saved within the ranges, so the record also passes an import's check.
  EXPECT_TRUE(
      log.Contains("Save: member 'gold' is inf, outside 0..1.7976931348623157e+308; kept at "
                   "1.7976931348623157e+308"));
  EXPECT_TRUE(log.Contains("Save: member 'mergeTimer' is -inf, outside 0..86400; kept at 0"));
  EXPECT_TRUE(log.Contains("Game saved"));
  EXPECT_TRUE(SaveSystemNew::FromJson(store->GetString("gameData"), nullptr));
}

// Each test gets a new in-memory store and an empty log, so line counts and backup numbers start
// from nothing.
class SaveStore : public ::testing::Test {
 protected:
  std::unique_ptr<eng::Store> store = eng::Store::OpenInMemory();
  eng::Log log;
  std::optional<GameDataNew> Load() { return SaveSystemNew::LoadGame(*store, &log); }
  std::string Backup(int n) { return store->GetString(SaveSystemNew::CorruptKey(n), "<none>"); }
};

// An absent record is not damage: the load returns nothing, logs it and leaves the store without a
// single key, so no backup is made.
TEST_F(SaveStore, MissingRecordIsAFirstPlay) {
  EXPECT_FALSE(Load());
  EXPECT_TRUE(log.Contains("Game data not found"));
  EXPECT_TRUE(store->Keys().empty());
}

// Follows one store through a series of bad loads, so the backups expected at each step depend on
// the steps before it.
TEST_F(SaveStore, DamagedRecordIsKeptAside) {
  store->SetString("gameData", "{\"speedLevel\":");
  EXPECT_FALSE(Load());
  EXPECT_EQ(Backup(1), "{\"speedLevel\":");
  EXPECT_EQ(store->GetString("gameData"), "{\"speedLevel\":");  // nothing is deleted
  EXPECT_FALSE(store->HasPendingChanges());                     // and the backup is on disk
  // One line carries both the damage and the name of the backup, so a reader of the log knows
  // where the text went.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("Game data damaged"), std::string::npos);
  EXPECT_NE(log.Lines()[0].find("kept as gameData.corrupt.1"), std::string::npos);

  // Loading the same text again (closed before the next save) keeps one copy.
  EXPECT_FALSE(Load());
  EXPECT_EQ(Backup(2), "<none>");

  // The newest three are kept, newest first.
  for (const char* text : {"a", "{\"gold\":true}", "c"}) {
    store->SetString("gameData", text);
    EXPECT_FALSE(Load());
  }
  // Four different texts have now been damaged records. Each new one moves the others up a number,
  // so the truncated text from the start would be number 4 and has dropped out.
  EXPECT_EQ(Backup(1), "c");
  EXPECT_EQ(Backup(2), "{\"gold\":true}");
  EXPECT_EQ(Backup(3), "a");
  EXPECT_FALSE(store->HasKey(SaveSystemNew::CorruptKey(4)));

  // An empty text pushes no real backup out.
  store->SetString("gameData", "  ");
  // Blank text still fails to load, but the backups keep their places.
  EXPECT_FALSE(Load());
  EXPECT_EQ(Backup(1), "c");
  EXPECT_EQ(Backup(3), "a");

  // A value of the wrong type is kept as its text.
  store->SetInt("gameData", 5);
  EXPECT_FALSE(Load());
  // The integer comes back as the text "5" and takes the first place, which moves "c" to the
  // second.
  EXPECT_EQ(Backup(1), "5");
  EXPECT_EQ(Backup(2), "c");
}

// The writer puts out as many slots as the vector holds, so 15 slots give text that parses but
// fails the reader's count. Such a record is kept aside just like one that does not parse.
TEST_F(SaveStore, WellFormedButWrongRecordIsKeptAside) {
  GameDataNew r = SampleRecord();
  r.monstersOnField.resize(15);
  store->SetString("gameData", SaveSystemNew::ToJson(r));
  EXPECT_FALSE(Load());
  EXPECT_EQ(Backup(1), SaveSystemNew::ToJson(r));
  EXPECT_NE(log.Lines().back().find("has 15 entries, not 16"), std::string::npos);
}

// With nothing to delete the call returns false and stays silent. A real delete also flushes, as
// the check for pending changes shows, so the record cannot return after a sudden exit.
TEST_F(SaveStore, DeleteGame) {
  EXPECT_FALSE(SaveSystemNew::DeleteGame(*store, &log));
  EXPECT_TRUE(log.Lines().empty());
  SaveSystemNew::SaveRecord(SampleRecord(), *store, &log);
  EXPECT_TRUE(SaveSystemNew::DeleteGame(*store, &log));
  EXPECT_FALSE(store->HasKey("gameData"));
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(log.Lines().back(), "Game data deleted");
}

class SaveGameWorld : public test::WorldFixture {
 protected:
  // Puts both components on one object, which is how the tests below reach the monsters from the
  // values. The pointer is tied to the current world: after MakeWorld, call this again.
  GameValuesNew* Make() {
    eng::SceneObject& gm = world->Create("GameManager");
    auto* values = &gm.Add<GameValuesNew>();
    gm.Add<MonsterCollectionsNew>();
    return values;
  }
};

// No frame runs between the two saves, so game state cannot move and only the clock differs:
// 12:00:00 plus 75 seconds is 12:01:15. Copying the first date over the second lets the whole
// records be compared at once.
TEST_F(SaveGameWorld, SavingTwiceChangesOnlyLastLogin) {
  GameValuesNew* values = Make();
  Step(3);
  values->gold = 99;
  SaveSystemNew::SaveGame(*values, values->Object().Get<MonsterCollectionsNew>(), nullptr);
  auto first = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
  clock->Advance(std::chrono::seconds(75));
  SaveSystemNew::SaveGame(*values, values->Object().Get<MonsterCollectionsNew>(), nullptr);
  auto second = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->lastLogin, "2026-12-29 12:00:00");
  EXPECT_EQ(second->lastLogin, "2026-12-29 12:01:15");
  second->lastLogin = first->lastLogin;
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(world->GetLog().Count("Game saved"), 2);
}

TEST_F(SaveGameWorld, DamagedRecordNeverCostsThePlayersCopy) {
  // The first 200 characters end inside the record, so the text has no closing brace and cannot
  // parse.
  const std::string damaged = SaveSystemNew::ToJson(SampleRecord()).substr(0, 200);
  store->SetString("gameData", damaged);
  GameValuesNew* values = Make();
  EXPECT_FALSE(values->available);  // a new game starts
  RunUntil(1);
  // The quit is only posted here; the step after it lets the world act on it.
  world->PostQuit();
  Step();
  // The new game is saved, and the damaged text is still there to be mended.
  auto saved = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
  ASSERT_TRUE(saved);
  // Zero gold proves this is the new game's record, as the damaged one began with 1234.5.
  EXPECT_EQ(saved->gold, 0);
  EXPECT_EQ(store->GetString(SaveSystemNew::CorruptKey(1)), damaged);
  // The next start loads the new game and leaves the backup alone.
  world = MakeWorld();
  // A second start on the same store, this time with a readable record.
  values = Make();
  EXPECT_TRUE(values->available);
  EXPECT_EQ(store->GetString(SaveSystemNew::CorruptKey(1)), damaged);
  EXPECT_FALSE(store->HasKey(SaveSystemNew::CorruptKey(2)));
}

}  // namespace

namespace {

// A store on disk whose "gameData" row SQL wrote directly, as a damaged or foreign file holds it.
class UnreadableRecord : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Must stay declared after dir: members are initialised in order, and this path is built from
  // it.
  std::string path = dir / "prefs.sqlite";
  // Writes through its own connection to put in rows of a kind the store's setters would not
  // produce, and closes it before a store reads the file.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

// The record is kept twice: as text under the corrupt key by the load, and as the raw row by the
// store itself. Both must outlive the save that replaces "gameData".
TEST_F(UnreadableRecord, IsKeptAsideBeforeTheNewGameSavesOverIt) {
  struct Case {
    const char* row;  // kind, ival, fval, sval
    std::string kept;
  };
  const Case cases[] = {
      {"2, NULL, NULL, x'7b22676f6c64223a357d'", "{\"gold\":5}"},  // a blob
      {"9, NULL, NULL, '{\"gold\":6}'", "{\"gold\":6}"},           // a damaged kind
  };
  for (const Case& c : cases) {
    // Each case starts from a new file. Opening a store creates the prefs table, and the returned
    // handle is dropped at once, so the insert that follows finds the table with no store holding
    // the file.
    std::filesystem::remove(path);
    eng::Store::Open(path);
    Sql(std::string("INSERT INTO prefs VALUES('gameData', ") + c.row + ")");
    {
      auto store = eng::Store::Open(path, eng::StoreOptions{false, false, 2000, [](const std::string&) {}});
      eng::Log log;
      EXPECT_FALSE(SaveSystemNew::LoadGame(*store, &log));
      EXPECT_EQ(store->GetString(SaveSystemNew::CorruptKey(1)), c.kept) << c.row;
      EXPECT_TRUE(
          log.Contains("Game data damaged (the stored row cannot be read); kept as gameData.corrupt.1, "
                       "starting a new game"));
      // Saving a default record over the unreadable row is the moment the old content could be
      // lost. The block then ends and closes the store, so the checks below read what the file
      // kept.
      ASSERT_TRUE(SaveSystemNew::SaveRecord(GameDataNew(), *store, &log));
    }
    auto store = eng::Store::Open(path, eng::StoreOptions{false, false, 2000, [](const std::string&) {}});
    EXPECT_TRUE(SaveSystemNew::FromJson(store->GetString("gameData"), nullptr));
    EXPECT_EQ(store->GetString(SaveSystemNew::CorruptKey(1)), c.kept);
    EXPECT_EQ(store->UnreadableValue("gameData.unreadable.1"), c.kept) << "the row itself, as it was";
  }
}

}  // namespace

namespace {

// Lets a test look at the file while the game's store still has it open, without writing to it.
eng::StoreOptions ReadOnly() {
  eng::StoreOptions o;
  o.readOnly = true;
  return o;
}

// A game on a store file, to see what reaches the disk and when.
class SaveAsChanged : public test::WorldFixture {
 protected:
  test::TempDir dir;
  int commits = 0;
  GameValuesNew* values = nullptr;

  // The store is swapped for one on a file before MakeWorld, so the new world is built on it. The
  // two runs and the drain let the start-up saves and the gold grant finish, and the counter is
  // then reset so tests count only their own commits.
  void SetUp() override {
    store = eng::Store::Open(dir / "prefs.sqlite");
    store->OnCommit([this] { ++commits; });
    world = MakeWorld();
    GameValuesNew::InstallSaving(*world);
    eng::SceneObject& gm = world->Create("GameManager");
    values = &gm.Add<GameValuesNew>();
    gm.Add<MonsterCollectionsNew>();
    RunUntil(1.f);
    values->gold = 1e6;
    RunUntil(2.f);
    store->Drain();
    commits = 0;
  }
  // Empty when the file has no record or one the reader refuses, so a test asserts it before using
  // the members.
  std::optional<GameDataNew> OnDisk() {
    auto disk = eng::Store::Open(dir / "prefs.sqlite", ReadOnly());
    return SaveSystemNew::FromJson(disk->GetString("gameData"), nullptr);
  }
  // Steps until a commit has been applied; returns the game time it took, or a large number.
  float SecondsUntilCommitted() {
    // Compares with the count at the start, so the counter need not be zero. A save in flight is
    // waited for on the spot, so the result counts game frames up to the save and not the speed of
    // the disk. After 256 frames without a commit the huge return value fails the caller's limit.
    const int before = commits;
    for (int frame = 1; frame <= 256; ++frame) {
      Step();
      if (commits > before) return static_cast<float>(frame) * kDt;
      if (store->SaveInFlight()) {
        store->Drain();
        if (commits > before) return static_cast<float>(frame) * kDt;
      }
    }
    return 1e9f;
  }
};

TEST_F(SaveAsChanged, EveryKindOfChangeIsOnDiskWithinASecondAsOneCommit) {
  struct Case {
    const char* what;
    std::function<void(GameValuesNew&, eng::Store&)> change;
  };
  // The last entry changes a setting in the store and not the game values, so it also checks that
  // the two kinds of change share a commit.
  const std::vector<Case> cases = {
      {"purchase",
       [](GameValuesNew& v, eng::Store&) {
         v.gold -= 5;
         ++v.speedLevel;
       }},
      {"level-up",
       [](GameValuesNew& v, eng::Store&) {
         ++v.level;
         v.currentEXP = 0;
       }},
      {"reward", [](GameValuesNew& v, eng::Store&) { v.gold += 1000; }},
      {"spin", [](GameValuesNew& v, eng::Store&) { v.freespinTimer = 86400; }},
      {"mini-game restarted", [](GameValuesNew& v, eng::Store&) { v.timeToMiniGame = 600; }},
      {"setting", [](GameValuesNew&, eng::Store& s) { s.SetFloat("sound_volume", 0.f); }},
  };
  // The cases run on one game, each starting from the values the previous one left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A burst over a few frames...
    c.change(*values, *store);
    Step(3);
    values->gold += 1;
    const double gold = values->gold;
    // Three frames of the second are already spent, hence the limit of 1 - 3 * kDt.
    const int level = values->level;
    // ...is committed once, within a second of its first change.
    EXPECT_LE(SecondsUntilCommitted(), 1.f - 3 * kDt);
    // Running on for 128 frames gives a second, unwanted commit time to appear before the count is
    // checked.
    Step(128);
    store->Drain();
    EXPECT_EQ(commits, 1);
    commits = 0;
    std::optional<GameDataNew> disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->gold, gold);
    EXPECT_EQ(disk->level, level);
  }
  // The default of 1 differs from the stored 0, so a setting that failed to reach the disk would
  // show.
  EXPECT_EQ(eng::Store::Open(dir / "prefs.sqlite")->GetFloat("sound_volume", 1.f), 0.f);
}

// Setting a timer is a change worth a commit, but its countdown is not, or the game would write to
// disk without pause. The first 64 frames absorb the change; the next 192 only count down.
TEST_F(SaveAsChanged, TimersRunningDownAloneCommitNothing) {
  values->timeToMiniGame = 100;
  values->freespinTimer = 100;
  Step(64);  // the change itself is committed
  store->Drain();
  commits = 0;
  Step(3 * 64);
  store->Drain();
  EXPECT_EQ(commits, 0);
}

// Ordinary changes may wait up to a second. CommitSoon cuts that to the next frame, so one step
// and a drain must give exactly one commit holding the reward.
TEST_F(SaveAsChanged, AVideoRewardIsCommittedOnItsFrame) {
  values->gold += 3e6;
  values->CommitSoon();
  Step();
  store->Drain();
  EXPECT_EQ(commits, 1);
  ASSERT_TRUE(OnDisk());
  EXPECT_EQ(OnDisk()->gold, values->gold);
}

}  // namespace
