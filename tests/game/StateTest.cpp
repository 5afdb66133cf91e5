/*
 * Checks the snapshot text that game::StateJson gives and the record kept in the store under
 * gameData. The GameState tests build a world and parse its snapshot; the SaveCommands tests call
 * game::SaveCommand with no world, on an in-memory store and a folder of their own. Both lean on
 * the record's text as SaveSystemNew::ToJson writes it. A test that resumes a game has to store
 * its record before Start loads the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFieldNew.h"
#include "Classes/SaveSystemNew.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "State.h"
#include "app/Files.h"
#include "app/Log.h"
#include "headless/HeadlessRunner.h"
#include "json/Json.h"
#include "physics/Physics.h"
#include "render/WorldText.h"
#include "store/Store.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"

namespace {

// Compared as a vector, so the order counts as much as the names: the snapshot lists the record's
// members in this order and puts its own four keys after them.
const std::vector<std::string> kRecordMembers = {
    "speedLevel",      "monsterLevel",   "incomeLevel", "gold",           "nextEXP",
    "currentEXP",      "level",          "reward",      "nextSpeedPrice", "nextMonsterPrice",
    "nextIncomePrice", "currentBattle",  "soundOn",     "newReward",      "highestMonsterLevel",
    "monstersOnField", "timeToMiniGame", "mergeTimer",  "speedTimer",     "freespinTimer",
    "lastLogin"};

// Scene 1 as the app runs it headless: 64 frames a second from its first frame.
class GameState : public test::WorldFixture {
 protected:
  void Start() {
    eng::InstallPhysics(*world);
    eng::InstallUi(*world);
    game::Install(*world, game::LaunchConfig{});
    world->LoadScene(1);
  }
  void Run(double seconds) { eng::HeadlessRunner(*world, nullptr, 64).Run(seconds); }
  eng::Json State() {
    std::string error;
    auto j = eng::ParseJson(game::StateJson(*world), &error);
    EXPECT_TRUE(j) << error;
    return j ? *j : eng::Json();
  }
};

TEST_F(GameState, HeadlessFirstPlayPaysOnceAndSaves) {
  Start();
  Run(2.5);  // ends with the app-quit event
  eng::Json s = State();
  std::vector<std::string> keys;
  for (auto& [k, v] : s.items()) keys.push_back(k);
  std::vector<std::string> expected = kRecordMembers;
  for (const char* k : {"field", "timeScale", "scene", "battle"}) expected.push_back(k);
  EXPECT_EQ(keys, expected);

  // Sixteen places counted from 0, each holding a fighter's level, with 0 for an empty one:
  // level-1 fighters stand on places 4, 7 and 9.
  const std::vector<int> firstPlay = {0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(s["field"].get<std::vector<int>>(), firstPlay);
  EXPECT_EQ(s["monstersOnField"].get<std::vector<int>>(), firstPlay);
  // One income tick (at 2 s): three level-1 fighters, income x 2 each.
  const double pay = 2 * MonsterCollectionsNew::instance->Ally(1).income;
  // With an income of 0 the sums below would match even if no tick had paid.
  ASSERT_GT(pay, 0);
  EXPECT_EQ(s["gold"].get<double>(), pay + pay + pay);
  EXPECT_EQ(s["currentEXP"].get<double>(), pay + pay + pay);
  EXPECT_EQ(s["nextSpeedPrice"].get<double>(), 30000);
  EXPECT_EQ(s["reward"].get<double>(), 150.00000596046448);
  EXPECT_EQ(s["timeScale"].get<double>(), 1.0);
  EXPECT_EQ(s["scene"].get<std::string>(), "PlayGround");
  std::vector<std::string> battleKeys;
  for (auto& [k, v] : s["battle"].items()) battleKeys.push_back(k);
  EXPECT_EQ(battleKeys,
            (std::vector<std::string>{"allyHp", "enemyHp", "finish", "winStreak", "fill", "bonus"}));
  EXPECT_FALSE(s["battle"]["finish"].get<bool>());

  // The tick's pop-ups float under the Trashbin.
  eng::SceneObject* trashbin = world->Find("Trashbin");
  ASSERT_NE(trashbin, nullptr);
  // One pop-up for each paid fighter, still there half a second after the tick; the first shows
  // one fighter's pay, not the sum.
  ASSERT_EQ(trashbin->ChildCount(), 3);
  EXPECT_EQ(trashbin->Child(0)->Get<eng::WorldText>()->text, "+" + GameValuesNew::FormatNumber(pay));

  // The quit saved the same record.
  EXPECT_TRUE(world->GetLog().Contains("Quit"));
  auto saved = SaveSystemNew::FromJson(store->GetString("gameData"), nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->monstersOnField, firstPlay);
  EXPECT_EQ(saved->gold, pay + pay + pay);
}

TEST_F(GameState, SavedFieldComesBack) {
  GameDataNew r;
  r.gold = 500;
  r.newReward = 20;
  r.highestMonsterLevel = 5;
  r.monstersOnField[0] = 2;
  r.monstersOnField[3] = 0;
  r.monstersOnField[4] = 5;
  r.monstersOnField[15] = 1;
  r.lastLogin = "2026-12-29 11:00:00";
  store->SetString("gameData", SaveSystemNew::ToJson(r));
  Start();
  // Stops well short of the income tick at 2 s, so the gold below comes from the record alone.
  Run(0.5);
  eng::Json s = State();
  std::vector<int> field(16, 0);
  field[0] = 2, field[4] = 5, field[15] = 1;
  EXPECT_EQ(s["field"].get<std::vector<int>>(), field);
  // 500 stored plus the 20 waiting in newReward makes 520, and newReward goes to 0 so that it is
  // not paid again.
  EXPECT_EQ(s["gold"].get<double>(), 520);
  EXPECT_EQ(s["newReward"].get<double>(), 0);
  EXPECT_EQ(s["highestMonsterLevel"].get<int>(), 5);
}

TEST_F(GameState, BattleAndNoGameValues) {
  // Without a game values object the snapshot is the stored record, or a new game's; without a
  // battle field the battle is all zeros.
  world->Create("Empty");
  eng::Json s = State();
  // The dumped text pins the types too: winStreak is a whole number and prints as 0, the other
  // numbers print as 0.0.
  EXPECT_EQ(s["battle"].dump(),
            R"({"allyHp":0.0,"enemyHp":0.0,"finish":false,"winStreak":0,"fill":0.0,"bonus":0.0})");
  EXPECT_EQ(s["gold"].get<double>(), 0);
  EXPECT_EQ(s["field"].size(), 16u);
  GameDataNew r;
  r.gold = 77;
  // No game values object exists in this world, so the next snapshot has to read the store again
  // and its gold goes from 0 to 77.
  store->SetString("gameData", SaveSystemNew::ToJson(r));
  eng::SceneObject& battle = world->Create("BattleField");
  auto& gauge = world->Create("Power", &battle).Add<eng::UiImage>();
  // The snapshot's fill is read from this gauge through Power. 0.25 is exact in binary, so it
  // prints without trailing float digits.
  gauge.SetFillAmount(0.25f);
  auto& bf = battle.Add<BattleFieldNew>();
  bf.Power = &gauge;
  bf.allyHp = 80;
  bf.enemyHp = 12.5;
  bf.finish = true;
  bf.winStreak = 3;
  bf.bonus = 2;
  s = State();
  EXPECT_EQ(s["gold"].get<double>(), 77);
  EXPECT_EQ(s["battle"].dump(),
            R"({"allyHp":80.0,"enemyHp":12.5,"finish":true,"winStreak":3,"fill":0.25,"bonus":2.0})");
  world->Destroy(&battle);
  // Looked at a frame after the destroy: the snapshot must have let go of the battle field, so
  // winStreak falls from 3 to 0.
  world->Step(1 / 64.f);
  EXPECT_EQ(State()["battle"]["winStreak"].get<int>(), 0);
}

class SaveCommands : public ::testing::Test {
 protected:
  std::unique_ptr<eng::Store> store = eng::Store::OpenInMemory();
  // Named after the running test, so that tests run side by side do not share a folder.
  std::string dir = ::testing::TempDir() + "brawlyard_save_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string out, err;

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  int Run(const std::string& verb, const std::string& file = "") {
    std::ostringstream o, e;
    const int rc = game::SaveCommand(verb, file, *store, o, e);
    out = o.str();
    err = e.str();
    return rc;
  }
  // The temporary stream is closed at the end of its statement, so the text is in the file before
  // the path is handed back.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(SaveCommands, ShowExportImportReset) {
  EXPECT_EQ(Run("show"), 0);
  EXPECT_EQ(out, "no saved game\n");
  EXPECT_EQ(Run("export", dir + "/none.json"), 2);
  EXPECT_EQ(err, "save export: no saved game\n");

  GameDataNew r;
  r.gold = 1234.5;
  r.monstersOnField[9] = 3;
  r.lastLogin = "2026-12-29 12:00:00";
  const std::string good = Write("good.json", SaveSystemNew::ToJson(r, 4));
  EXPECT_EQ(Run("import", good), 0) << err;
  // The file was indented by 4 and the store holds the compact text, so import writes the record
  // anew instead of copying the file.
  EXPECT_EQ(store->GetString("gameData"), SaveSystemNew::ToJson(r));

  EXPECT_EQ(Run("show"), 0);
  EXPECT_EQ(out, SaveSystemNew::ToJson(r, 2) + "\n");

  const std::string exported = dir + "/out.json";
  EXPECT_EQ(Run("export", exported), 0) << err;
  std::ifstream f(exported);
  std::stringstream text;
  text << f.rdbuf();
  auto back = SaveSystemNew::FromJson(text.str(), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);

  EXPECT_EQ(Run("reset"), 0);
  EXPECT_FALSE(store->HasKey("gameData"));
  EXPECT_EQ(Run("reset"), 0);
  EXPECT_EQ(out, "no saved game\n");
}

TEST_F(SaveCommands, BadInputIsRefusedAndChangesNothing) {
  GameDataNew r;
  r.gold = 10;
  store->SetString("gameData", SaveSystemNew::ToJson(r));
  // Saved now so that no change is pending; a pending change after a command below can then only
  // be the command's own.
  store->Save();
  std::string bad = SaveSystemNew::ToJson(r);
  // Eleven characters are replaced: 6 for the quoted name, 1 for the colon, 4 for 10.0. If ToJson
  // spaced its text differently, find would return npos and replace would throw.
  bad.replace(bad.find("\"gold\":10.0"), 11, "\"gold\":\"ten\"");
  struct Case {
    std::string verb, file, error;
  };
  // The files are written while the array is being built. In short.json speedLevel is present, so
  // the next member of the record, monsterLevel, is the one named; huge.json is one byte over the
  // limit.
  const Case cases[] = {
      {"import", Write("bad.json", bad), "member 'gold' is not a number"},
      {"import", Write("short.json", "{\"speedLevel\":1}"), "member 'monsterLevel' is missing"},
      {"import", Write("empty.json", ""), "parse error"},
      {"import", dir + "/missing.json", "does not exist"},
      {"import", "/dev/zero", "is not a regular file"},  // would read forever
      {"import", dir, "is a folder"},
      {"import", Write("huge.json", std::string(eng::kMaxInputFileBytes + 1, ' ')), "is larger than 4 MB"},
      {"import", "", "save import: needs a FILE"},
      {"export", "", "save export: needs a FILE"},
      {"export", dir + "/no/such/dir/x.json", "cannot write"},
      {"wipe", "", "unknown command 'wipe'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.verb, c.file), 2) << c.verb << " " << c.file;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // one line
    EXPECT_EQ(store->GetString("gameData"), SaveSystemNew::ToJson(r));
    EXPECT_FALSE(store->HasPendingChanges());
  }
  // A damaged stored record is shown as damaged, not as a game.
  store->SetString("gameData", "{oops");
  EXPECT_EQ(Run("show"), 2);
  EXPECT_NE(err.find("the saved game is damaged"), std::string::npos);
}

}  // namespace

namespace {

// A record the game can hold, with one member set to `value` (or the text edited by `edit`).
struct RangeCase {
  const char* member;    // named in the refusal
  std::string json;      // the record's text
  const char* loadedAs;  // the member as the loader keeps it, in a log line's words
};

std::vector<RangeCase> RangeCases() {
  GameDataNew r;
  r.lastLogin = "2026-12-29 12:00:00";
  // Parses a fresh copy of the good record at each call, so a case has just the one wrong member.
  auto with = [&](const char* member, eng::Json value) {
    eng::Json j = *eng::ParseJson(SaveSystemNew::ToJson(r), nullptr);
    j[member] = std::move(value);
    return eng::DumpJson(j);
  };
  std::vector<int> field(16, 0);
  field[4] = -1;
  std::string twice = SaveSystemNew::ToJson(r);
  // Goes in right after the opening brace, ahead of the record's own gold. As the last one is
  // kept, the record's value wins over 5e300.
  twice.insert(1, "\"gold\":5e300,");
  // Values outside a range are moved to its nearest limit: speedLevel -3 becomes 1, currentBattle
  // 2000000000 becomes 1000000. The last case's name runs past the closing quote to match the
  // reason too.
  return {
      {"timeToMiniGame", with("timeToMiniGame", 3e38), "kept at 86400"},
      {"gold", with("gold", -1), "kept at 0"},
      {"gold", with("gold", -1e308), "kept at 0"},
      {"newReward", with("newReward", -0.5), "kept at 0"},
      {"level", with("level", 0), "kept at 1"},
      {"speedLevel", with("speedLevel", -3), "kept at 1"},
      {"monsterLevel", with("monsterLevel", 0), "kept at 1"},
      {"currentBattle", with("currentBattle", 2000000000), "kept at 1000000"},
      {"monstersOnField[4]", with("monstersOnField", field), "kept at 0"},
      {"mergeTimer", with("mergeTimer", 1e9), "kept at 86400"},
      {"freespinTimer", with("freespinTimer", -5), "kept at 0"},
      {"gold' is given twice", twice, "the last is kept"},
  };
}

}  // namespace

// Each record goes two ways: import refuses it and leaves the store alone, while the loader, which
// meets it already stored, repairs it and says so in the log.
TEST_F(SaveCommands, ImportRefusesWhatTheGameCannotHoldAndTheLoaderKeepsItWithin) {
  GameDataNew r;
  r.gold = 10;
  store->SetString("gameData", SaveSystemNew::ToJson(r));
  store->Save();
  int n = 0;
  for (const RangeCase& c : RangeCases()) {
    const std::string file = Write("case" + std::to_string(n++) + ".json", c.json);
    EXPECT_EQ(Run("import", file), 2) << c.json;
    EXPECT_NE(err.find(std::string("member '") + c.member), std::string::npos) << err;
    EXPECT_EQ(store->GetString("gameData"), SaveSystemNew::ToJson(r));

    // The same text found in the store: loaded, each member moved into its range and logged.
    auto stored = eng::Store::OpenInMemory();
    stored->SetString("gameData", c.json);
    eng::Log log;
    const std::optional<GameDataNew> loaded = SaveSystemNew::LoadGame(*stored, &log);
    ASSERT_TRUE(loaded) << c.json;
    EXPECT_FALSE(OutOfRange(*loaded)) << *OutOfRange(*loaded);
    // One wrong member gives one line; asserted, as Lines()[0] is read next.
    ASSERT_EQ(log.Lines().size(), 1u) << c.member;
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.find(std::string("Game data: member '") + c.member), 0u) << line;
    EXPECT_NE(line.find(c.loadedAs), std::string::npos) << line;
    EXPECT_FALSE(stored->HasKey(SaveSystemNew::CorruptKey(1))) << "a repairable record is not damaged";
  }
}
