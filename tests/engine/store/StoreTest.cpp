#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <thread>
#include <utility>

#include "store/Store.h"
#include "store/StoreReading.h"

namespace {

namespace fs = std::filesystem;
using eng::Store;
using eng::StoreError;
using eng::StoreReading;

// A fresh folder per test, removed afterwards.
class StoreFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brawlyard-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs SQL on the file through a connection of its own.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // The keys on disk, read past the store (which refuses a file with a trigger).
  std::vector<std::string> DiskKeys() {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return keys;
  }

  // The names of the files in the folder and their sizes, for a failure message.
  std::string Listing() const {
    std::string list;
    for (const auto& [name, bytes] : Snapshot()) list += name + " (" + std::to_string(bytes.size()) + ") ";
    return list;
  }

  // Every file in the folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }

  fs::path dir_;
  std::string path_;
};

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

TEST(StoreTest, EachTypeReadsBackAndOtherTypesGiveTheDefault) {
  auto store = Store::OpenInMemory();
  store->SetInt("i", -7);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "text");

  EXPECT_EQ(store->GetInt("i"), -7);
  EXPECT_EQ(store->GetFloat("f"), 2.5f);
  EXPECT_EQ(store->GetString("s"), "text");
  EXPECT_EQ(store->Get("f"), Store::Value(2.5f));

  EXPECT_EQ(store->GetFloat("i", 9.f), 9.f);
  EXPECT_EQ(store->GetString("i", "def"), "def");
  EXPECT_EQ(store->GetInt("f", 3), 3);
  EXPECT_EQ(store->GetInt("s", 4), 4);
  EXPECT_EQ(store->GetInt("missing", 5), 5);
  EXPECT_EQ(store->Get("missing"), std::nullopt);

  // A set of another type replaces the value and its type.
  store->SetString("i", "now text");
  EXPECT_EQ(store->GetInt("i", 1), 1);
  EXPECT_EQ(store->GetString("i"), "now text");
}

TEST(StoreTest, HasDeleteAndDeleteAll) {
  auto store = Store::OpenInMemory();
  store->SetInt("b", 1);
  store->SetInt("a", 2);
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b"}));

  store->DeleteKey("a");
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"b"});

  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
}

// Every change moves the counter and nothing else does: a per-frame reader may keep its answer.
TEST(StoreTest, ChangesCountsEveryChangeAndNoRead) {
  auto store = Store::OpenInMemory();
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"set int", [&] { store->SetInt("a", 1); }},
      {"set float", [&] { store->SetFloat("b", 1.f); }},
      {"set string", [&] { store->SetString("c", "x"); }},
      {"same value again", [&] { store->SetInt("a", 1); }},
      {"delete", [&] { store->DeleteKey("a"); }},
      {"delete all", [&] { store->DeleteAll(); }},
  };
  for (const auto& [what, change] : changes) {
    const uint64_t before = store->ChangeCount();
    change();
    EXPECT_NE(store->ChangeCount(), before) << what;
  }
  const uint64_t before = store->ChangeCount();
  store->SetInt("k", 3);
  (void)store->GetInt("k");
  (void)store->HasKey("k");
  store->DeleteKey("never there");
  store->Save();
  EXPECT_EQ(store->ChangeCount(), before + 1);
}

// A kept reading answers as the store does after every kind of change, and a reading handed a
// second store (whose change count could otherwise match the first's) reads that store.
TEST(StoreTest, ReadingFollowsItsStore) {
  auto store = Store::OpenInMemory();
  StoreReading flag("flag");
  StoreReading when("when");
  EXPECT_EQ(flag.Int(*store, 7), 7);
  EXPECT_FALSE(flag.Has(*store));
  EXPECT_FALSE(when.Float(*store));
  store->SetInt("flag", 1);
  store->SetFloat("when", 2.5f);
  EXPECT_EQ(flag.Int(*store, 7), 1);
  EXPECT_TRUE(flag.Has(*store));
  EXPECT_EQ(when.Float(*store), 2.5f);
  EXPECT_EQ(flag.Int(*store, 7), 1);  // asked again with no change between
  store->DeleteKey("flag");
  EXPECT_EQ(flag.Int(*store, 7), 7);
  EXPECT_EQ(flag.Int(*store, 3), 3);  // another default is another answer
  store->SetInt("flag", 1);
  store->DeleteAll();
  EXPECT_EQ(flag.Int(*store, 0), 0);
  EXPECT_FALSE(when.Float(*store));

  auto first = Store::OpenInMemory();
  auto second = Store::OpenInMemory();
  first->SetInt("flag", 1);
  second->SetInt("flag", 2);
  EXPECT_NE(first->ChangeCount(), second->ChangeCount());
  StoreReading shared("flag");
  EXPECT_EQ(shared.Int(*first), 1);
  EXPECT_EQ(shared.Int(*second), 2);
}

TEST(StoreTest, InMemorySaveForgetsWhatIsPending) {
  auto store = Store::OpenInMemory();
  EXPECT_FALSE(store->HasPendingChanges());
  store->SetInt("a", 1);
  EXPECT_TRUE(store->HasPendingChanges());
  store->Save();
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(StoreFileTest, ValuesAndLiteralKeysSurviveReopening) {
  const std::vector<float> floats{0.3f, 1e-40f, FLT_MAX, -FLT_MAX, FLT_MIN, INFINITY, -INFINITY};
  const std::vector<std::string> keys{"plain",        "it's", "a\"b", "'; DROP TABLE prefs; --",
                                      "x' OR '1'='1", "ключ", "",     std::string("nul\0inside", 10)};
  const std::string big(100000, 'z');
  {
    auto store = Store::Open(path_);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    for (std::size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    store->SetFloat("nan", NAN);
    store->SetString("empty", "");
    store->SetString("big", big);
    for (const std::string& key : keys) store->SetString(key, "v:" + key);
    store->Save();
    EXPECT_FALSE(store->HasPendingChanges());
  }
  auto store = Store::Open(path_);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i))), Bits(floats[i])) << floats[i];
  }
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "def"), "");
  EXPECT_EQ(store->GetString("big"), big);
  for (const std::string& key : keys) EXPECT_EQ(store->GetString(key), "v:" + key) << key;
  EXPECT_EQ(store->Keys().size(), 2 + floats.size() + 1 + 2 + keys.size());
}

TEST_F(StoreFileTest, ChangesNotSavedAreLost) {
  {
    auto store = Store::Open(path_);
    store->SetInt("kept", 1);
    store->SetInt("deleted later", 2);
    store->Save();
    store->SetInt("kept", 10);
    store->SetInt("new", 3);
    store->DeleteKey("deleted later");
    EXPECT_TRUE(store->HasPendingChanges());
  }
  auto store = Store::Open(path_);
  EXPECT_EQ(store->GetInt("kept"), 1);
  EXPECT_EQ(store->GetInt("deleted later"), 2);
  EXPECT_FALSE(store->HasKey("new"));
}

TEST_F(StoreFileTest, DeletesAndTypeChangesPersist) {
  {
    auto store = Store::Open(path_);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->Save();
    store->DeleteKey("a");
    store->SetFloat("b", 0.5f);
    store->Save();
  }
  {
    auto store = Store::Open(path_);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(store->GetFloat("b"), 0.5f);
    EXPECT_EQ(store->GetInt("b", -1), -1);
    store->DeleteAll();
    store->SetString("after", "x");
    store->Save();
  }
  auto store = Store::Open(path_);
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"after"});
}

TEST_F(StoreFileTest, UnreadableRowsAreKeptAsideBeforeTheirKeyIsWritten) {
  Store::Open(path_);
  Sql("INSERT INTO prefs VALUES('bad kind', 7, NULL, NULL, 'text of a bad kind');"
      "INSERT INTO prefs VALUES('int too big', 0, 5000000000, NULL, NULL);"
      "INSERT INTO prefs VALUES('blob', 2, NULL, NULL, x'7b2200ff');"
      "INSERT INTO prefs VALUES('blob.unreadable.1', 0, 1, NULL, NULL);"
      "INSERT INTO prefs VALUES('good', 0, 5, NULL, NULL);");
  std::vector<std::string> notices;
  eng::StoreOptions options;
  options.notice = [&](const std::string& line) { notices.push_back(line); };
  {
    auto store = Store::Open(path_, options);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"blob.unreadable.1", "good"}));
    EXPECT_EQ(store->UnreadableValue("bad kind"), "text of a bad kind");
    EXPECT_EQ(store->UnreadableValue("int too big"), "5000000000");
    EXPECT_EQ(store->UnreadableValue("blob"), std::string("{\"\0\xff", 4));
    EXPECT_EQ(store->UnreadableValue("good"), std::nullopt);
    EXPECT_EQ(notices.size(), 3u);
    store->SetInt("bad kind", 1);
    store->SetString("blob", "new");
    store->DeleteKey("int too big");  // not loaded: nothing to delete, nothing written
    store->Save();
    EXPECT_EQ(store->UnreadableValue("blob"), std::nullopt);
    EXPECT_EQ(store->UnreadableValue("blob.unreadable.2"), std::string("{\"\0\xff", 4));
  }
  auto store = Store::Open(path_, options);
  EXPECT_EQ(store->GetInt("bad kind"), 1);
  EXPECT_EQ(store->GetString("blob"), "new");
  // The old rows are on disk as they were, under the first free aside key.
  EXPECT_EQ(store->UnreadableValue("bad kind.unreadable.1"), "text of a bad kind");
  EXPECT_EQ(store->UnreadableValue("blob.unreadable.2"), std::string("{\"\0\xff", 4));
  EXPECT_EQ(store->GetInt("blob.unreadable.1"), 1);
  EXPECT_EQ(store->UnreadableValue("int too big"), "5000000000");
}

TEST_F(StoreFileTest, DeleteAllAlsoRemovesSkippedRows) {
  Store::Open(path_);
  Sql("INSERT INTO prefs VALUES('bad kind', 7, 1, NULL, NULL);");
  {
    auto store = Store::Open(path_);
    store->DeleteAll();
    store->Save();
  }
  Sql("UPDATE prefs SET kind = 0");
  EXPECT_TRUE(Store::Open(path_)->Keys().empty());
}

TEST_F(StoreFileTest, UsesWriteAheadLog) {
  Store::Open(path_);
  std::ifstream in(path_, std::ios::binary);
  std::string header(20, '\0');
  in.read(header.data(), 20);
  // Bytes 18 and 19 of the header are the write and read versions: 2 means WAL.
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST_F(StoreFileTest, SaveWithNothingPendingDoesNotTouchTheFile) {
  auto store = Store::Open(path_);
  store->SetInt("a", 1);
  store->Save();
  // Another connection holds the write lock: a save that wrote would wait for it, then fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NO_THROW(store->Save());
  store->SetInt("a", 2);
  EXPECT_THROW(store->Save(), StoreError) << "the lock is real: a save with a change fails on it";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(StoreFileTest, FailedSaveWritesNothingAndKeepsChangesForARetry) {
  auto store = Store::Open(path_);
  store->SetInt("old", 1);
  store->Save();
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
      "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END;");

  store->SetInt("accepted", 2);
  store->SetInt("refused", 3);
  store->DeleteKey("old");
  try {
    store->Save();
    FAIL() << "Save did not throw";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("refused by trigger"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(store->GetInt("refused"), 3);
  EXPECT_EQ(DiskKeys(), std::vector<std::string>{"old"});

  Sql("DROP TRIGGER refuse");
  store->Save();
  EXPECT_FALSE(store->HasPendingChanges());
  EXPECT_EQ(Store::Open(path_)->Keys(), (std::vector<std::string>{"accepted", "refused"}));
}

// The commit callback is what copies the file to lasting storage in a browser: it must follow every
// commit that wrote, and neither a save with nothing to write nor one that failed.
TEST_F(StoreFileTest, CommitCallbackFollowsOnlySavesThatWrote) {
  auto store = Store::Open(path_);
  int commits = 0;
  store->OnCommit([&] {
    ++commits;
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(Store::Open(path_)->GetInt("a"), 1);  // already on disk when it runs
  });
  store->SetInt("a", 1);
  store->Save();
  EXPECT_EQ(commits, 1);
  store->Save();
  EXPECT_EQ(commits, 1);

  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
  store->SetInt("b", 2);
  EXPECT_THROW(store->Save(), StoreError);
  EXPECT_EQ(commits, 1);
}

TEST_F(StoreFileTest, OpenRefusesWhatIsNotOursAndLeavesItUntouched) {
  struct Case {
    const char* name;
    std::string sql;     // builds the file through SQLite; empty: the file is written as text
    std::string text;    // the text file's contents
    const char* reason;  // expected in the message
  };
  const std::vector<Case> cases{
      {"text file", "", "not a database, just some text\nsecond line\n", "not an SQLite database"},
      {"long text file", "", std::string(8192, 'x'), "not an SQLite database"},
      {"missing column", "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER)", "",
       "wrong shape"},
      {"extra column",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT, "
       "more TEXT)",
       "", "wrong shape"},
      {"other types",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival TEXT, fval REAL, sval TEXT)", "",
       "wrong shape"},
      {"key not primary",
       "CREATE TABLE prefs(key TEXT, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)", "",
       "wrong shape"},
      {"a view", "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t", "", "not a table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path_);
    if (c.sql.empty()) {
      std::ofstream(path_, std::ios::binary) << c.text;
    } else {
      Sql(c.sql);
    }
    auto before = Snapshot();
    try {
      Store::Open(path_);
      ADD_FAILURE() << "Open did not throw";
    } catch (const StoreError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(path_), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(StoreFileTest, OpenRefusesAFolderThatIsMissingOrNotAFolder) {
  const std::string missing = (dir_ / "no such folder" / "prefs.sqlite").string();
  EXPECT_THROW(
      {
        try {
          Store::Open(missing);
        } catch (const StoreError& e) {
          EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
          throw;
        }
      },
      StoreError);
  EXPECT_FALSE(fs::exists(dir_ / "no such folder"));

  std::ofstream(dir_ / "plain file") << "x";
  auto before = Snapshot();
  EXPECT_THROW(Store::Open((dir_ / "plain file" / "prefs.sqlite").string()), StoreError);
  EXPECT_THROW(Store::Open(dir_.string()), StoreError);
  EXPECT_THROW(Store::Open(""), StoreError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreFileTest, AnEmptyFileBecomesAStore) {
  std::ofstream(path_).close();
  {
    auto store = Store::Open(path_);
    store->SetInt("a", 1);
    store->Save();
  }
  EXPECT_EQ(Store::Open(path_)->GetInt("a"), 1);
}

// The value written with counter n: about 1 KB, its filler depends on n so a torn write shows.
std::string Padded(int n) {
  std::string text = "value-" + std::to_string(n);
  text.resize(1024, static_cast<char>('a' + n % 26));
  return text;
}

TEST_F(StoreFileTest, SaveKilledMidwayLeavesTheOldOrTheNewState) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMs(1, 30);
  int lastN = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        auto store = Store::Open(path_);
        for (int n = store->GetInt("n") + 1;; ++n) {
          store->SetString("k", Padded(n));
          store->SetInt("n", n);
          store->Save();
        }
      } catch (...) {
      }
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child stopped by itself";

    auto store = Store::Open(path_);
    ASSERT_EQ(store->HasKey("k"), store->HasKey("n"));
    int n = store->GetInt("n");
    if (store->HasKey("n")) {
      EXPECT_EQ(store->GetString("k"), Padded(n));
    }
    EXPECT_GE(n, lastN);
    lastN = n;
  }
  EXPECT_GT(lastN, 0) << "no save completed in any round";
}

}  // namespace

namespace {

// Copies a file's bytes.
void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(StoreFileTest, AStoreFailingItsCheckIsKeptAsideOrRefused) {
  // A backup of the store copied over it while the -wal of the newer state stayed beside it.
  const std::string backup = (dir_ / "backup.sqlite").string();
  {
    auto older = Store::Open(path_);
    for (int i = 0; i < 200; ++i) older->SetString("old" + std::to_string(i), std::string(300, 'o'));
    older->Save();
  }
  CopyFile(path_, backup);
  const std::string staleWal = (dir_ / "stale-wal").string();
  {
    auto newer = Store::Open(path_);
    newer->DeleteAll();
    for (int i = 0; i < 50; ++i) newer->SetString("new" + std::to_string(i), std::string(500, 'n'));
    newer->Save();
  }
  {
    // Reopened after its close wrote everything into the file: the -wal holds only these pages.
    auto newer = Store::Open(path_);
    for (int i = 0; i < 50; i += 3) newer->SetString("new" + std::to_string(i), std::string(700, 'm'));
    newer->Save();
    CopyFile(path_ + "-wal", staleWal);
  }
  CopyFile(backup, path_);
  CopyFile(staleWal, path_ + "-wal");
  auto before = Snapshot();
  // SQLite's transient lock index may come and go; the database and its log may not change.
  auto kept = [this] {
    auto files = Snapshot();
    files.erase("prefs.sqlite-shm");
    return files;
  };

  // The save commands refuse it and leave every file as it was.
  try {
    Store::Open(path_);
    FAIL() << "a damaged store was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("fails its check"), std::string::npos) << e.what();
  }
  eng::StoreOptions readOnly;
  readOnly.readOnly = true;
  EXPECT_THROW(Store::Open(path_, readOnly), StoreError);
  EXPECT_TRUE(kept() == before) << Listing();

  // Play keeps the files aside, renamed, and starts on a fresh store.
  std::vector<std::string> notices;
  eng::StoreOptions play;
  play.setAsideDamaged = true;
  play.notice = [&](const std::string& line) { notices.push_back(line); };
  auto store = Store::Open(path_, play);
  EXPECT_TRUE(store->Keys().empty());
  store->SetInt("fresh", 1);
  store->Save();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("kept aside as '" + path_ + ".damaged.1'"), std::string::npos) << notices[0];
  const auto after = Snapshot();
  EXPECT_TRUE(after.at("prefs.sqlite.damaged.1") == before.at("prefs.sqlite"));
  EXPECT_TRUE(after.at("prefs.sqlite.damaged.1-wal") == before.at("prefs.sqlite-wal"));
}

TEST_F(StoreFileTest, AWalLeftWithoutItsDatabaseIsKeptAside) {
  {
    auto store = Store::Open(path_);
    store->SetInt("a", 1);
    store->Save();
    CopyFile(path_ + "-wal", (dir_ / "saved-wal").string());
  }
  fs::remove(path_);
  CopyFile((dir_ / "saved-wal").string(), path_ + "-wal");
  const std::string wal = Snapshot().at("prefs.sqlite-wal");
  std::vector<std::string> notices;
  eng::StoreOptions options;
  options.notice = [&](const std::string& line) { notices.push_back(line); };
  auto store = Store::Open(path_, options);
  EXPECT_TRUE(store->Keys().empty());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("prefs.sqlite.orphan.1-wal"), std::string::npos) << notices[0];
  EXPECT_TRUE(Snapshot().at("prefs.sqlite.orphan.1-wal") == wal);
}

// A -wal copied from another store of the game: whether its pages fit the file (the check passes,
// only the id tells it apart) or not, only the -wal is set aside and the store opens as committed.
TEST_F(StoreFileTest, AWalOfAnotherStoreIsKeptAsideAndTheStoreOpensAsCommitted) {
  struct Case {
    const char* what;
    int ownRows, otherRows;  // rows besides gameData
  };
  const Case cases[] = {{"its pages fit", 0, 0}, {"its pages do not fit", 200, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    auto fill = [](Store& store, int rows, std::size_t size, const std::string& record) {
      for (int i = 0; i < rows; ++i) store.SetString("row" + std::to_string(i), std::string(size, 'r'));
      store.SetString("gameData", record);
      store.Save();
    };
    fill(*Store::Open(path_), c.ownRows, 300, "own");
    const std::string other = (dir_ / "other.sqlite").string();
    {
      auto store = Store::Open(other);
      fill(*store, c.otherRows, 500, "other, older");
      store.reset();
      store = Store::Open(other);
      fill(*store, c.otherRows / 3, 700, "other");
      CopyFile(other + "-wal", path_ + "-wal");
    }
    const auto before = Snapshot();
    auto kept = [this] {
      auto files = Snapshot();
      files.erase("prefs.sqlite-shm");
      return files;
    };
    eng::StoreOptions readOnly;
    readOnly.readOnly = true;
    for (const eng::StoreOptions& refusing : {eng::StoreOptions{}, readOnly}) {
      try {
        Store::Open(path_, refusing);
        ADD_FAILURE() << "a foreign -wal was accepted";
      } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("its -wal belongs to another store"), std::string::npos)
            << e.what();
      }
    }
    EXPECT_TRUE(kept() == before) << Listing();

    std::vector<std::string> notices;
    eng::StoreOptions play;
    play.setAsideDamaged = true;
    play.notice = [&](const std::string& line) { notices.push_back(line); };
    auto store = Store::Open(path_, play);
    EXPECT_EQ(store->GetString("gameData"), "own");
    EXPECT_EQ(store->Keys().size(), static_cast<std::size_t>(c.ownRows + 1));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("kept aside as '" + path_ + ".foreign.1-wal'"), std::string::npos)
        << notices[0];
    const auto after = Snapshot();
    EXPECT_TRUE(after.at("prefs.sqlite.foreign.1-wal") == before.at("prefs.sqlite-wal"));
    EXPECT_TRUE(after.at("prefs.sqlite") == before.at("prefs.sqlite"));
    store->SetString("gameData", "own, later");
    store->Save();
    store.reset();
    EXPECT_EQ(Store::Open(path_, readOnly)->GetString("gameData"), "own, later");
  }
}

// What a crash leaves: the file and its -wal as they were just after a commit. The -wal is the
// store's own and is applied, for a store made with an id and for one made before ids were kept.
TEST_F(StoreFileTest, ACommitLeftInItsOwnWalByACrashIsApplied) {
  const std::string crashed = (dir_ / "crashed.sqlite").string();
  auto crashAfterCommit = [&] {
    auto store = Store::Open(path_);
    store->SetInt("n", store->GetInt("n") + 1);
    store->Save();
    ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
    CopyFile(path_, crashed);
    CopyFile(path_ + "-wal", crashed + "-wal");
  };
  auto reopened = [&] {
    std::vector<std::string> notices;
    eng::StoreOptions play;
    play.setAsideDamaged = true;
    play.notice = [&](const std::string& line) { notices.push_back(line); };
    auto store = Store::Open(crashed, play);
    EXPECT_TRUE(notices.empty()) << notices[0];
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"n"});
    return store->GetInt("n");
  };
  Sql("PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
      "ival INTEGER, fval REAL, sval TEXT); INSERT INTO prefs VALUES('n', 0, 5, NULL, NULL)");
  crashAfterCommit();
  EXPECT_EQ(reopened(), 6) << "a store made before ids";
  crashAfterCommit();
  EXPECT_EQ(reopened(), 7);
}

TEST_F(StoreFileTest, AReadOnlyOpenWritesNothing) {
  eng::StoreOptions readOnly;
  readOnly.readOnly = true;
  // A missing file stays missing; a zero-byte file stays zero bytes.
  EXPECT_TRUE(Store::Open(path_, readOnly)->Keys().empty());
  EXPECT_TRUE(Snapshot().empty());
  { std::ofstream touch(path_); }
  auto empty = Store::Open(path_, readOnly);
  EXPECT_TRUE(empty->Keys().empty());
  empty->SetInt("a", 1);
  EXPECT_THROW(empty->Save(), StoreError);
  empty.reset();
  EXPECT_TRUE((Snapshot() == std::map<std::string, std::string>{{"prefs.sqlite", ""}}));

  {
    auto store = Store::Open(path_);
    store->SetString("gameData", "{}");
    store->Save();
  }
  const std::string database = Snapshot().at("prefs.sqlite");
  EXPECT_EQ(Store::Open(path_, readOnly)->GetString("gameData"), "{}");
  // The database is as it was; SQLite's lock files beside it hold nothing.
  auto after = Snapshot();
  EXPECT_TRUE(after.at("prefs.sqlite") == database) << Listing();
  after.erase("prefs.sqlite-shm");
  if (after.count("prefs.sqlite-wal")) {
    EXPECT_EQ(after.at("prefs.sqlite-wal").size(), 0u) << Listing();
  }
}

TEST_F(StoreFileTest, LastSaveFailedFollowsTheLatestSave) {
  auto store = Store::Open(path_);
  EXPECT_FALSE(store->LastSaveFailed());
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  store->SetInt("a", 1);
  EXPECT_THROW(store->Save(), StoreError);
  EXPECT_TRUE(store->LastSaveFailed());
  Sql("DROP TRIGGER refuse");
  store->Save();  // the retry writes what the failed save kept
  EXPECT_FALSE(store->LastSaveFailed());
  // ...and moves the -wal into the database, which a full disk may have kept from happening.
  EXPECT_EQ(fs::file_size(path_ + "-wal"), 0u);
  EXPECT_EQ(Store::Open(path_)->GetInt("a"), 1);
  store->SetInt("a", 2);
  store->Save();
  EXPECT_GT(fs::file_size(path_ + "-wal"), 0u) << "only after a failure";
}

// A browser page keeps the store's file in memory and copies Image() after each commit: the image must
// hold what was committed even while the pages are still only in the -wal, open as a store of its own,
// and leave out what is pending.
TEST_F(StoreFileTest, ImageHoldsTheCommittedStoreAsOneFile) {
  auto store = Store::Open(path_);
  EXPECT_TRUE(Store::OpenInMemory()->Image().empty());
  store->SetInt("level", 7);
  store->SetString("gameData", std::string(3000, 'g'));
  store->Save();
  store->SetInt("pending", 1);
  ASSERT_GT(fs::file_size(path_ + "-wal"), 0u) << "the commit is expected to sit in the -wal";

  const std::string image = store->Image();
  const fs::path copy = dir_ / "copy";
  fs::create_directory(copy);
  std::ofstream(copy / "prefs.sqlite", std::ios::binary) << image;
  auto reopened = Store::Open((copy / "prefs.sqlite").string());
  EXPECT_EQ(reopened->GetInt("level"), 7);
  EXPECT_EQ(reopened->GetString("gameData").size(), 3000u);
  EXPECT_FALSE(reopened->HasKey("pending"));
}

// The platform's copy to lasting storage failing shows as a failed save until a copy succeeds.
TEST_F(StoreFileTest, ACopyThatFailedCountsAsAFailedSave) {
  auto store = Store::Open(path_);
  store->SetCopyFailed(true);
  EXPECT_TRUE(store->LastSaveFailed());
  store->SetInt("a", 1);
  store->Save();  // the commit itself succeeding does not mean the copy did
  EXPECT_TRUE(store->LastSaveFailed());
  store->SetCopyFailed(false);
  EXPECT_FALSE(store->LastSaveFailed());
}

namespace {

eng::StoreOptions ReadOnly() {
  eng::StoreOptions o;
  o.readOnly = true;
  return o;
}

// Collects until the background commit has been applied (the writer runs on its own).
Store::Collected CollectWhenDone(Store& store) {
  Store::Collected total;
  for (int i = 0; i < 5000 && store.SaveInFlight(); ++i) {
    Store::Collected c = store.Collect();
    total.commits += c.commits;
    total.failures += c.failures;
    if (c.failures) total.error = c.error;
    if (store.SaveInFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return total;
}

}  // namespace

// A background commit writes a snapshot: changes made while it runs stay pending for the next one,
// the commit callback and LastSaveFailed follow on the caller's thread when it is collected, and a
// failed one leaves its changes pending so that the next commit carries them.
TEST_F(StoreFileTest, BackgroundCommitsWriteSnapshotsAndRetryWhatFailed) {
  auto store = Store::Open(path_);
  int commits = 0;
  const std::thread::id caller = std::this_thread::get_id();
  store->OnCommit([&] {
    ++commits;
    EXPECT_EQ(std::this_thread::get_id(), caller);
  });
  const std::uint64_t before = store->ChangeCount();
  store->SetInt("a", 1);
  store->SetInt("a", 2);
  store->DeleteKey("missing");  // nothing to delete: no change
  EXPECT_EQ(store->ChangeCount(), before + 2);
  EXPECT_TRUE(store->SaveInBackground());
  EXPECT_FALSE(store->SaveInBackground());  // nothing new pending
  ASSERT_TRUE(store->SaveInFlight());
  store->SetInt("b", 3);  // after the snapshot
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_FALSE(store->SaveInBackground());
  EXPECT_EQ(CollectWhenDone(*store).commits, 1);
  EXPECT_EQ(commits, 1);
  {
    auto disk = Store::Open(path_, ReadOnly());
    EXPECT_EQ(disk->GetInt("a"), 2);
    EXPECT_FALSE(disk->HasKey("b"));
  }

  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  ASSERT_TRUE(store->SaveInBackground());
  const Store::Collected failed = CollectWhenDone(*store);
  EXPECT_EQ(failed.failures, 1);
  EXPECT_NE(failed.error.find("disk full"), std::string::npos) << failed.error;
  EXPECT_TRUE(store->LastSaveFailed());
  EXPECT_TRUE(store->HasPendingChanges());
  EXPECT_EQ(commits, 1);

  Sql("DROP TRIGGER refuse");
  store->SetInt("a", 4);
  ASSERT_TRUE(store->SaveInBackground());
  store->Save();  // waits for the background commit, then has nothing left to write
  EXPECT_FALSE(store->SaveInFlight());
  EXPECT_FALSE(store->LastSaveFailed());
  EXPECT_EQ(store->Collect().commits, 1);  // the commit Save waited for is still reported
  auto disk = Store::Open(path_, ReadOnly());
  EXPECT_EQ(disk->GetInt("a"), 4);
  EXPECT_EQ(disk->GetInt("b"), 3);
}

// Closing the store finishes a commit that runs.
TEST_F(StoreFileTest, ClosingFinishesABackgroundCommit) {
  {
    auto store = Store::Open(path_);
    store->SetString("gameData", std::string(4096, 'x'));
    ASSERT_TRUE(store->SaveInBackground());
  }
  EXPECT_EQ(Store::Open(path_)->GetString("gameData").size(), 4096u);
}

// A trigger or a view in the file is not the game's: play sets the store aside, a read refuses it.
TEST_F(StoreFileTest, ATriggerOrAViewMakesTheStoreUntrusted) {
  for (const char* extra : {"CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;",
                            "CREATE VIEW peek AS SELECT key FROM prefs"}) {
    SCOPED_TRACE(extra);
    {
      auto store = Store::Open(path_);
      store->SetString("gameData", "{}");
      store->Save();
    }
    Sql(extra);
    eng::StoreOptions readOnly;
    readOnly.readOnly = true;
    EXPECT_THROW(Store::Open(path_, readOnly), StoreError);
    eng::StoreOptions play;
    play.setAsideDamaged = true;
    std::string notice;
    play.notice = [&notice](const std::string& line) { notice = line; };
    EXPECT_FALSE(Store::Open(path_, play)->HasKey("gameData"));
    EXPECT_NE(notice.find("which the game never makes"), std::string::npos) << notice;
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
}
