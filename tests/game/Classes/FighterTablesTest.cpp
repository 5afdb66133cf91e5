/*
 * Checks that the fighter tables on disk equal the generated ones, that the generated ones keep
 * the rules of the game's growth, and that broken files are refused with one precise line. The
 * loading tests work in a temporary folder: they write both files from freshly generated tables,
 * spoil one of them, load the folder and look at the error. The last test covers the loader that
 * falls back to the generated tables and reports the reason through a callback.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "Classes/FighterTables.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A data folder of its own per test, holding the generated tables or a broken copy of them.
class FighterTablesDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folder. Whatever an earlier run left under the same name is removed first.
    dir_ = fs::temp_directory_path() / ("brawlyard_tables_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const char* file, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader can read the whole file straight away. Binary mode keeps the line ends as they are.
    std::ofstream(dir_ / file, std::ios::binary) << text;
  }

  // Writes both generated files, the allies' text or the enemies' text changed by `edit`.
  void WriteEdited(const char* file, const std::function<void(Json&)>& edit,
                   const std::function<void(std::string&)>& editText = {}) {
    // Generated anew on each call, so an edit never carries over into the next case.
    FighterTables tables = GenerateFighterTables();
    std::string allies = AlliesToJsonText(tables.allies), enemies = EnemiesToJsonText(tables.enemies);
    // Wrapped in a std::string so that the characters are compared, not two pointers. The
    // reference then makes the edits below change the chosen text in place.
    std::string& text = std::string(file) == kAlliesFileName ? allies : enemies;
    // An empty function means no edit. The text then stays exactly as generated, which the raw
    // text edits need, as dump() writes the JSON in its own compact form.
    if (edit) {
      Json json = Json::parse(text);
      edit(json);
      text = json.dump();
    }
    if (editText) editText(text);
    Write(kAlliesFileName, allies);
    Write(kEnemiesFileName, enemies);
  }

  fs::path dir_;
};

TEST(FighterTables, ShippedFilesAreTheGeneratedTables) {
  std::string error;
  std::optional<FighterTables> tables = LoadFighterTables(BRAWLYARD_DATA_DIR, &error);
  ASSERT_TRUE(tables) << error;
  // A successful load must leave the error line empty.
  EXPECT_EQ(error, "");
  // Rewards are floats written as short decimals: they must read back bit for bit.
  EXPECT_TRUE(*tables == GenerateFighterTables()) << "rerun tools/balance with --write game/Data";
}

TEST(FighterTables, GeneratedTablesHoldTheDesign) {
  FighterTables tables = GenerateFighterTables();
  ASSERT_GE(tables.allies.size(), 30u);
  ASSERT_GE(tables.enemies.size(), 100u);

  std::set<std::string> names;
  for (const AllyNew& a : tables.allies) names.insert(a.name);
  for (const EnemyNew& e : tables.enemies) names.insert(e.name);
  // A set drops duplicates, so the sizes match only if no name is repeated within a table or
  // shared between allies and enemies.
  EXPECT_EQ(names.size(), tables.allies.size() + tables.enemies.size()) << "every fighter has its own name";

  // Starts at the second ally, since each one is measured against the one before it.
  for (size_t i = 1; i < tables.allies.size(); ++i) {
    const AllyNew &previous = tables.allies[i - 1], &ally = tables.allies[i];
    SCOPED_TRACE(ally.name);
    // A merge never loses income, and income keeps pace with 3.6x monster prices.
    double growth = ally.income / previous.income;
    EXPECT_GE(growth, 2.05);
    EXPECT_LE(growth, 3.2);
    EXPECT_GT(ally.hp, previous.hp);
    EXPECT_GT(ally.atk, previous.atk);
    // Each level looks plainly different and no less splendid.
    EXPECT_NE(ally.look.gloveColour, previous.look.gloveColour);
    EXPECT_NE(ally.look.bodyColour, previous.look.bodyColour);
    // Size grows strictly up to level 40; from 41 on each ally is as large as the one before, so
    // all of them share the size of level 40.
    if (ally.level <= 40) {
      EXPECT_GT(ally.look.size, previous.look.size);
    } else {
      EXPECT_EQ(ally.look.size, previous.look.size);  // the field has room for no larger
    }
    EXPECT_GE(ally.look.accessories.size(), previous.look.accessories.size());
  }

  ASSERT_EQ(tables.enemies.size(), size_t(kEnemyEntryCount));
  for (const EnemyNew& enemy : tables.enemies) {
    SCOPED_TRACE(enemy.name);
    // An enemy's level is its running number in the table. These two functions split it into the
    // ally level it is made for and its tier, counted from 0, within that level.
    const int level = EnemyAllyLevel(enemy.level), tier = EnemyEntryTier(enemy.level);
    // Each tier is stronger than the one before it; the boss looks the part.
    if (tier > 0) {
      // Levels count from 1 and indexes from 0: an enemy sits at level - 1, so the one before it
      // is at level - 2.
      const EnemyNew& before = tables.enemies[static_cast<size_t>(enemy.level - 2)];
      // Strength is hp times atk, so one of the two may fall if the other makes up for it. The
      // cast comes first because the product of two large integers could overflow an int.
      EXPECT_GT(double(enemy.hp) * enemy.atk, double(before.hp) * before.atk);
      if (tier == kEnemyTierCount - 1) {
        EXPECT_GT(enemy.look.size, before.look.size);
      }
    }
    // The least a win pays rises with the level it is made for.
    if (level > 1) {
      // Goes back by one full set of tiers, to the same tier of the ally level below. The check
      // for level > 1 keeps the index from dropping below zero.
      const EnemyNew& below = tables.enemies[static_cast<size_t>(enemy.level - 1 - kEnemyTierCount)];
      EXPECT_GE(enemy.reward, below.reward);
    }
  }
}

TEST_F(FighterTablesDir, BrokenCopiesNameFileEntryAndMember) {
  // A case spoils a file either as parsed JSON through edit or as raw text through editText;
  // expected is only a part of the message that must appear.
  struct Case {
    const char* what;
    const char* file;
    std::function<void(Json&)> edit;
    std::function<void(std::string&)> editText;
    std::string expected;
  };
  auto replace = [](std::string from, std::string to) {
    // Captures copies, because the returned function is called long after the arguments of this
    // call are gone.
    return [from, to](std::string& text) {
      size_t at = text.find(from);
      // If the generated text no longer holds the sought piece, the test fails here instead of
      // loading a file that was never spoiled. Only the first match is replaced.
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
  };
  // Indexes in the edits count from 0 and entries in the messages from 1, so j[6] is entry 7.
  // Erasing j[4] takes out level 5, so the fifth entry then carries level 6. 1e400 must be put in
  // as text because no double can hold it, and 1e39 fits a double but not a float.
  const Case cases[] = {
      {"missing member",
       kAlliesFileName,
       [](Json& j) { j[1].erase("income"); },
       {},
       "allies.json entry 2: member \"income\" is missing"},
      {"wrong type",
       kEnemiesFileName,
       [](Json& j) { j[6]["hp"] = "100"; },
       {},
       "enemies.json entry 7: member \"hp\" must be an integer, got \"100\""},
      {"fraction for an integer",
       kAlliesFileName,
       [](Json& j) { j[0]["atk"] = 30.5; },
       {},
       "allies.json entry 1: member \"atk\" must be an integer"},
      {"negative hp",
       kAlliesFileName,
       [](Json& j) { j[0]["hp"] = -5; },
       {},
       "allies.json entry 1: member \"hp\" must be a positive integer up to 2147483647, got -5"},
      {"hp beyond int",
       kEnemiesFileName,
       [](Json& j) { j[0]["hp"] = 3000000000u; },
       {},
       "enemies.json entry 1: member \"hp\" must be a positive integer"},
      {"gap in levels",
       kEnemiesFileName,
       [](Json& j) { j.erase(4); },
       {},
       "enemies.json entry 5: member \"level\" must be 5 (levels run 1..N in order, no gaps), got 6"},
      {"zero income",
       kAlliesFileName,
       [](Json& j) { j[2]["income"] = 0; },
       {},
       "allies.json entry 3: member \"income\" must be a finite positive number, got 0"},
      {"number beyond a double",
       kAlliesFileName,
       {},
       replace("\"income\":22.0,", "\"income\":1e400,"),
       "allies.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {"reward beyond float",
       kEnemiesFileName,
       [](Json& j) { j[0]["reward"] = 1e39; },
       {},
       "enemies.json entry 1: member \"reward\" is too large"},
      {"empty name",
       kAlliesFileName,
       [](Json& j) { j[0]["name"] = ""; },
       {},
       "allies.json entry 1: member \"name\" must not be empty"},
      {"missing look",
       kEnemiesFileName,
       [](Json& j) { j[2].erase("look"); },
       {},
       "enemies.json entry 3: member \"look\" is missing"},
      {"bad colour",
       kAlliesFileName,
       [](Json& j) { j[3]["look"]["gloveColour"] = "red"; },
       {},
       "allies.json entry 4: member \"look.gloveColour\" must be a colour \"#RRGGBB\", got \"red\""},
      {"unknown headgear",
       kAlliesFileName,
       [](Json& j) { j[3]["look"]["headgear"] = "tophat"; },
       {},
       "allies.json entry 4: member \"look.headgear\" has unknown kind \"tophat\""},
      {"unknown accessory",
       kEnemiesFileName,
       [](Json& j) { j[0]["look"]["accessories"] = {"wings"}; },
       {},
       "enemies.json entry 1: member \"look.accessories\" has unknown accessory \"wings\""},
      {"entry not an object",
       kAlliesFileName,
       [](Json& j) { j[0] = 5; },
       {},
       "allies.json entry 1: must be an object, got 5"},
      {"not an array",
       kAlliesFileName,
       [](Json& j) { j = Json::object(); },
       {},
       "allies.json: must be a non-empty array of entries"},
      {"not JSON",
       kEnemiesFileName,
       {},
       [](std::string& text) { text.resize(text.size() / 2); },
       "enemies.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes both files again, so the damage of the previous case is gone and only this one is
    // left to be found.
    WriteEdited(c.file, c.edit, c.editText);
    std::string error;
    EXPECT_FALSE(LoadFighterTables(dir_.string(), &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Holds for the parser's own messages too, which are carried inside the error.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

TEST_F(FighterTablesDir, MissingFileIsAnError) {
  // Both files are written sound first, so the missing one is the only thing wrong with the
  // folder.
  WriteEdited(kAlliesFileName, {});
  fs::remove(dir_ / kEnemiesFileName);
  std::string error;
  EXPECT_FALSE(LoadFighterTables(dir_.string(), &error));
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins with these words.
  EXPECT_EQ(error.rfind("enemies.json: cannot read", 0), 0u) << error;
  EXPECT_FALSE(LoadFighterTables(dir_.string(), nullptr)) << "the error line is optional";
}

TEST_F(FighterTablesDir, FallbackLogsOnceAndUsesTheGeneratedTables) {
  std::vector<std::string> lines;
  auto log = [&](const std::string& line) { lines.push_back(line); };

  // The enemies' file stays sound; one bad ally is enough to bring in the generated tables.
  WriteEdited(kAlliesFileName, [](Json& j) { j[0]["hp"] = -1; });
  FighterTables tables = LoadFighterTablesOrBuiltIn(dir_.string(), log);
  EXPECT_TRUE(tables == GenerateFighterTables());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("allies.json entry 1: member \"hp\""), std::string::npos) << lines[0];

  // Sound files are taken as they are, silently.
  lines.clear();
  // The new name appears in no generated table, so finding it proves that the file was used and
  // not the fallback.
  WriteEdited(kAlliesFileName, [](Json& j) { j[0]["name"] = "Renamed Rookie"; });
  tables = LoadFighterTablesOrBuiltIn(dir_.string(), log);
  EXPECT_EQ(tables.allies[0].name, "Renamed Rookie");
  EXPECT_TRUE(lines.empty());
}

}  // namespace
