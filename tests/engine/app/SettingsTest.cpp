/*
 * Feeds JSON files, JSON text and key=value overrides into a Settings object and reads them back
 * by type. A later file replaces earlier values key by key, while an override beats loaded values
 * whichever came first. Failed loads and overrides return false with a message in the error
 * string; reads of the wrong type give the default and write to the log, which the fixture
 * collects in logLines so tests can count the lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Settings.h"

namespace eng {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() /
          ("brawlyard_settings_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir / name).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed to LoadFile.
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path dir;
  std::vector<std::string> logLines;
  // The callback writes to logLines, which is declared first so that it outlives settings.
  Settings settings{[this](const std::string& line) { logLines.push_back(line); }};
};

TEST_F(SettingsTest, NestedObjectsFlattenToDottedKeys) {
  const auto path = Write("settings.json", R"({
    "ads": {"appId": "x", "reward": {"count": 3, "delay": 2.5}},
    "net": {"probe": "https://example.invalid/", "hosts": ["a", "b"], "enabled": true},
    "empty": {}, "unset": null
  })");
  std::string error;
  ASSERT_TRUE(settings.LoadFile(path, &error)) << error;
  EXPECT_EQ(settings.GetString("ads.appId"), "x");
  EXPECT_EQ(settings.GetInt("ads.reward.count"), 3);
  EXPECT_FLOAT_EQ(settings.GetFloat("ads.reward.delay"), 2.5f);
  EXPECT_FLOAT_EQ(settings.GetFloat("ads.reward.count"), 3.f);  // an int reads as a float
  EXPECT_TRUE(settings.GetBool("net.enabled"));
  EXPECT_EQ(settings.GetStringList("net.hosts"), (std::vector<std::string>{"a", "b"}));
  // Keys come back sorted, not in file order: net.probe is written first in its object but listed
  // last. An array is one value under one key.
  EXPECT_EQ(settings.Keys(), (std::vector<std::string>{"ads.appId", "ads.reward.count", "ads.reward.delay",
                                                       "net.enabled", "net.hosts", "net.probe"}));
  EXPECT_FALSE(settings.Has("ads"));
  EXPECT_FALSE(settings.Has("empty"));
  EXPECT_FALSE(settings.Has("unset"));
  EXPECT_EQ(settings.GetString("missing", "def"), "def");
  EXPECT_EQ(settings.GetStringList("missing", {"d"}), (std::vector<std::string>{"d"}));
  // A missing key gives the default silently; only a value of the wrong type is logged.
  EXPECT_TRUE(logLines.empty());

  // A second file overrides key by key.
  ASSERT_TRUE(settings.LoadFile(Write("user.json", R"({"ads": {"appId": "y"}})"), &error)) << error;
  EXPECT_EQ(settings.GetString("ads.appId"), "y");
  EXPECT_EQ(settings.GetInt("ads.reward.count"), 3);
}

TEST_F(SettingsTest, OverridesWinInAnyOrderAndReadAsTheAskedType) {
  std::string error;
  ASSERT_TRUE(settings.ApplyOverride("net.probe=http://127.0.0.1:1/a=b", &error)) << error;
  // Loads net.probe and n as well; the earlier override of net.probe must survive this, and the
  // later one of n must replace the 1.
  ASSERT_TRUE(settings.LoadText(R"({"net": {"probe": "https://file/", "timeout": 10}, "n": 1})", "defaults"));
  ASSERT_TRUE(settings.ApplyOverride("net.timeout=2.5"));
  ASSERT_TRUE(settings.ApplyOverride("n=7"));
  ASSERT_TRUE(settings.ApplyOverride("on=true"));
  // Override values are kept as text and read as the asked type, so 0 works as a bool here and 7
  // as an int above.
  ASSERT_TRUE(settings.ApplyOverride("off=0"));
  ASSERT_TRUE(settings.ApplyOverride(R"(list=["p","q"])"));
  ASSERT_TRUE(settings.ApplyOverride("blank="));
  settings.Set("name", "123");

  EXPECT_EQ(settings.GetString("net.probe"), "http://127.0.0.1:1/a=b");  // split at the first '='
  EXPECT_FLOAT_EQ(settings.GetFloat("net.timeout"), 2.5f);
  EXPECT_EQ(settings.GetInt("n"), 7);
  EXPECT_TRUE(settings.GetBool("on"));
  EXPECT_FALSE(settings.GetBool("off", true));
  EXPECT_EQ(settings.GetStringList("list"), (std::vector<std::string>{"p", "q"}));
  EXPECT_TRUE(settings.Has("blank"));
  // A blank value counts as present, so the default is not used.
  EXPECT_EQ(settings.GetString("blank", "def"), "");
  EXPECT_EQ(settings.GetString("name"), "123");
  EXPECT_EQ(settings.GetInt("name"), 123);
  EXPECT_TRUE(logLines.empty());

  // No '=', an empty key, and empty text.
  for (const char* bad : {"novalue", "=x", ""}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(settings.ApplyOverride(bad, &error));
    EXPECT_NE(error.find("key=value"), std::string::npos) << error;
  }
}

// Each wrong read gives the default; the log says so once per key and type, not on every frame.
TEST_F(SettingsTest, WrongTypesGiveTheDefaultAndOneLogLine) {
  // JSON values are read strictly: 2.5 is no int, 99999999999 does not fit one, 1e300 does not fit
  // a float, and a single number spoils a whole string list.
  ASSERT_TRUE(settings.LoadText(R"({"s": "text", "i": 5, "f": 2.5, "b": true, "l": ["a", 1], "big": 1e300,
                                   "huge": 99999999999, "neg": -3.0})",
                                "test"));
  // Text must parse as a whole and to a usable value, so trailing letters and nan are refused too.
  settings.Set("ti", "12abc");
  settings.Set("tf", "nan");
  settings.Set("tb", "yes");
  settings.Set("tl", "a,b");

  EXPECT_EQ(settings.GetInt("s", -1), -1);
  EXPECT_EQ(settings.GetInt("f", -1), -1);
  EXPECT_EQ(settings.GetInt("huge", -1), -1);
  // The one read here that succeeds: -3.0 has no fraction. That leaves 13 failures among the 14
  // reads, with s and i counted twice because each is read as two types.
  EXPECT_EQ(settings.GetInt("neg", 0), -3);
  EXPECT_EQ(settings.GetString("i", "d"), "d");
  EXPECT_FLOAT_EQ(settings.GetFloat("b", 9.f), 9.f);
  EXPECT_FLOAT_EQ(settings.GetFloat("big", 9.f), 9.f);
  EXPECT_FALSE(settings.GetBool("i", false));
  EXPECT_EQ(settings.GetStringList("l", {"d"}), (std::vector<std::string>{"d"}));
  EXPECT_EQ(settings.GetStringList("s"), (std::vector<std::string>{}));
  EXPECT_EQ(settings.GetInt("ti", 4), 4);
  EXPECT_FLOAT_EQ(settings.GetFloat("tf", 4.f), 4.f);
  EXPECT_TRUE(settings.GetBool("tb", true));
  EXPECT_EQ(settings.GetStringList("tl"), (std::vector<std::string>{}));
  ASSERT_EQ(logLines.size(), 13u);
  EXPECT_NE(logLines[0].find("'s'"), std::string::npos) << logLines[0];

  EXPECT_EQ(settings.GetInt("s", -1), -1);
  EXPECT_EQ(logLines.size(), 13u);
}

TEST_F(SettingsTest, UnreadableFilesFailWithOneLineAndChangeNothing) {
  ASSERT_TRUE(settings.LoadText(R"({"kept": 1})", "first"));
  // A missing file, broken syntax, a root that is not an object, an empty file and a directory.
  const std::vector<std::string> paths{(dir / "missing.json").string(),
                                       Write("broken.json", "{\"a\": 1,\n\"b\": }"),
                                       Write("array.json", "[1, 2]"), Write("empty.json", ""), dir.string()};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(settings.LoadFile(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(settings.Keys(), (std::vector<std::string>{"kept"}));
  // The broken file holds a valid "a" before its error; nothing of it may be kept.
  EXPECT_FALSE(settings.Has("a"));
}

}  // namespace
}  // namespace eng
