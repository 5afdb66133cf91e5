#include "store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif
#include <type_traits>
#include <utility>

#include "app/Text.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// The kind column holds the index of the value's alternative in Store::Value.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };
static_assert(std::is_same_v<std::variant_alternative_t<kKindInt, Store::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindFloat, Store::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindString, Store::Value>, std::string>);

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, "
    "fval REAL, sval TEXT)";

// The store's identity: a random id made with the store, and a count that every commit bumps, so
// that every commit's pages in the -wal carry this row. A -wal whose id is not the database file's
// belongs to another store. A table of its own keeps it out of the keys.
constexpr const char* kCreateIdentity =
    "CREATE TABLE IF NOT EXISTS identity(id TEXT NOT NULL, commits INTEGER NOT NULL)";

struct Column {
  const char* name;
  const char* type;
  bool notNull;
  bool primaryKey;
};
constexpr std::array<Column, 5> kColumns{{{"key", "TEXT", false, true},
                                          {"kind", "INTEGER", true, false},
                                          {"ival", "INTEGER", false, false},
                                          {"fval", "REAL", false, false},
                                          {"sval", "TEXT", false, false}}};
constexpr std::array<Column, 2> kIdentityColumns{
    {{"id", "TEXT", true, false}, {"commits", "INTEGER", true, false}}};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The value of one stored row, or nullopt when the row does not hold a value of its kind.
std::optional<Store::Value> RowValue(sqlite3_stmt* row) {
  switch (sqlite3_column_int64(row, 1)) {
    case kKindInt: {
      if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
      return Store::Value(std::in_place_index<kKindInt>, static_cast<int>(v));
    }
    case kKindFloat: {
      // SQLite keeps NaN as NULL.
      if (sqlite3_column_type(row, 3) == SQLITE_NULL) {
        return Store::Value(std::in_place_index<kKindFloat>, std::numeric_limits<float>::quiet_NaN());
      }
      double v = sqlite3_column_double(row, 3);
      if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
      return Store::Value(std::in_place_index<kKindFloat>, static_cast<float>(v));
    }
    case kKindString:
      if (sqlite3_column_type(row, 4) != SQLITE_TEXT) return std::nullopt;
      return Store::Value(std::in_place_index<kKindString>, ColumnText(row, 4));
    default:
      return std::nullopt;
  }
}

// The bytes an unreadable row holds, as text: its text or blob column, else its numbers.
std::string RawText(sqlite3_stmt* row) {
  for (int col : {4, 2, 3}) {
    const int type = sqlite3_column_type(row, col);
    if (type == SQLITE_NULL) continue;
    if (type == SQLITE_BLOB) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, col));
      return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, col)))
                   : std::string();
    }
    return ColumnText(row, col);
  }
  return {};
}

}  // namespace

// What one commit writes, taken out of memory on the caller's thread.
struct Store::Batch {
  bool clearAll = false;
  std::vector<std::pair<std::string, std::optional<Value>>> rows;  // no value: delete the key
  // Unreadable rows this commit writes over, and the keys their copies take.
  std::vector<std::pair<std::string, std::string>> asides;
  // The commit before failed: this one also moves the -wal into the database, which a failed
  // commit (a full disk) may have left unchecked.
  bool checkpoint = false;
};

// Each store's change count starts 2^40 past the one made before it: counts of two stores never meet.
static std::uint64_t FirstChangeCount() {
  static std::atomic<std::uint64_t> stores{0};
  return stores.fetch_add(1, std::memory_order_relaxed) << 40;
}

struct Store::Impl {
  // Declared first so that it is closed after the statements are finalized.
  DbPtr db;  // null for a store in memory, whose Save only forgets what is pending
  StatementPtr begin, commit, rollback, bump, upsert, erase, eraseAll, copyRow;
  std::map<std::string, Value, std::less<>> values;
  // Rows on disk that hold no readable value, by key: their raw bytes.
  std::map<std::string, std::string, std::less<>> unreadable;
  bool readOnly = false;
  // Keys whose state in memory Save must write: an upsert when the key is in values, else a delete.
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;  // DeleteAll is pending: Save empties the table before writing dirty keys
  std::function<void()> onCommit;
  std::uint64_t changes = FirstChangeCount();
  Store::Collected held;  // outcomes Save() collected before its own commit, for the next Collect()
  bool inFlight = false;  // a background batch was started and not collected (caller's thread only)
  std::optional<Batch> job;
  std::string jobError;
  bool jobFailed = false;
  std::atomic<bool> jobDone{false};
#ifndef __EMSCRIPTEN__
  // The writer: commits `job` and sets jobDone. Between a start and a collect the caller's thread
  // touches neither the database nor `job`.
  std::thread writer;
  std::mutex mutex;
  std::condition_variable wake;
  bool jobReady = false;
  bool stop = false;
#endif

  void Touch(std::string_view key) {
    ++changes;
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
  }
  void Set(std::string_view key, Value v) {
    auto it = values.find(key);
    if (it == values.end()) {
      values.emplace(std::string(key), std::move(v));
    } else {
      it->second = std::move(v);
    }
    Touch(key);
  }
  // A key for a copy of an unreadable row that no row and no pending change uses.
  std::string AsideKey(const std::string& key) const {
    for (int n = 1;; ++n) {
      std::string name = key + ".unreadable." + std::to_string(n);
      if (!values.count(name) && !unreadable.count(name) && !dirty.count(name)) return name;
    }
  }
  template <typename T>
  const T* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

namespace {

[[noreturn]] void FailOpen(const std::string& path, const std::string& reason) {
  throw StoreError("cannot open store '" + Echo(path) + "': " + Echo(reason));
}

// The file is a database but fails its check: it may be set aside instead of refused.
struct StoreDamaged {
  std::string reason;
};

// The -wal beside the file belongs to another store: it may be set aside and the file opened as it
// was committed.
struct ForeignWal {};

// Runs PRAGMA integrity_check; throws StoreDamaged with its first finding when it is not "ok". The
// store is a few pages, so the full check costs well under a millisecond; quick_check would miss an
// index that no longer matches its table (what a -wal of another database leaves).
void CheckIntegrity(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    throw StoreDamaged{sqlite3_errmsg(db)};
  }
  StatementPtr check(raw);
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) throw StoreDamaged{sqlite3_errmsg(db)};
  const std::string result = ColumnText(check.get(), 0);
  if (result != "ok") throw StoreDamaged{result};
}

// A failed open step: a database whose pages do not read (cut short, overwritten) is damaged, and may
// be set aside; anything else is refused.
[[noreturn]] void FailStep(sqlite3* db, const std::string& path, int rc) {
  if ((rc & 0xff) == SQLITE_CORRUPT) throw StoreDamaged{sqlite3_errmsg(db)};
  if (rc == SQLITE_NOTADB) FailOpen(path, "the file is not an SQLite database");
  FailOpen(path, sqlite3_errmsg(db));
}

StatementPtr Prepare(sqlite3* db, const std::string& path, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  StatementPtr owned(stmt);
  if (rc != SQLITE_OK) FailStep(db, path, rc);
  return owned;
}

// Runs a statement that returns no rows (or whose rows are ignored) during Open.
void ExecOpen(sqlite3* db, const std::string& path, const char* sql) {
  StatementPtr stmt = Prepare(db, path, sql);
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_DONE) FailStep(db, path, rc);
}

// Whether the table's columns are exactly `want`, in order.
template <std::size_t N>
bool HasColumns(sqlite3* db, const std::string& path, const char* table, const std::array<Column, N>& want) {
  StatementPtr info =
      Prepare(db, path, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
  sqlite3_bind_text(info.get(), 1, table, -1, SQLITE_STATIC);
  std::size_t count = 0;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    if (count == N) return false;
    const Column& column = want[count++];
    bool same = ColumnText(info.get(), 0) == column.name &&
                EqualsNoCase(ColumnText(info.get(), 1), column.type) &&
                (sqlite3_column_int(info.get(), 2) != 0) == column.notNull &&
                (sqlite3_column_int(info.get(), 3) != 0) == column.primaryKey;
    if (!same) return false;
  }
  if (rc != SQLITE_DONE) FailStep(db, path, rc);
  return count == N;
}

// The type of the schema object named `name`, or empty when there is none.
std::string SchemaType(sqlite3* db, const std::string& path, const char* name) {
  StatementPtr find = Prepare(db, path, "SELECT type FROM sqlite_master WHERE name = ?1");
  sqlite3_bind_text(find.get(), 1, name, -1, SQLITE_STATIC);
  int rc = sqlite3_step(find.get());
  if (rc == SQLITE_DONE) return {};
  if (rc != SQLITE_ROW) FailStep(db, path, rc);
  return ColumnText(find.get(), 0);
}

struct Schema {
  bool prefs = false;     // the key/value table exists
  bool identity = false;  // the identity table exists
};

// Checks, reading only, that the file is a database and that its tables named prefs and identity,
// if any, are ours.
Schema CheckSchema(sqlite3* db, const std::string& path) {
  Schema schema;
  std::string type = SchemaType(db, path, "identity");
  if (!type.empty()) {
    if (type != "table") FailOpen(path, "'identity' is a " + type + ", not a table");
    if (!HasColumns(db, path, "identity", kIdentityColumns))
      FailOpen(path,
               "table 'identity' has the wrong shape (expected id TEXT NOT NULL, commits INTEGER NOT NULL)");
    schema.identity = true;
  }
  type = SchemaType(db, path, "prefs");
  if (type.empty()) return schema;
  if (type != "table") FailOpen(path, "'prefs' is a " + type + ", not a table");
  if (!HasColumns(db, path, "prefs", kColumns))
    FailOpen(path,
             "table 'prefs' has the wrong shape (expected key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
             "ival INTEGER, fval REAL, sval TEXT)");
  // The game makes no trigger and no view: one in the file (a trigger that deletes rows, a view
  // over them) is someone else's work, and the store is not trusted.
  StatementPtr extra =
      Prepare(db, path, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1");
  int rc = sqlite3_step(extra.get());
  if (rc == SQLITE_ROW)
    throw StoreDamaged{"it holds a " + ColumnText(extra.get(), 0) + " '" +
                       Excerpt(ColumnText(extra.get(), 1)) + "', which the game never makes"};
  if (rc != SQLITE_DONE) FailStep(db, path, rc);
  schema.prefs = true;
  return schema;
}

// The store's id as the connection sees it (through the -wal), or nothing when it has none or it
// cannot be read.
std::optional<std::string> ReadIdentity(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id FROM identity LIMIT 1", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::nullopt;
  }
  StatementPtr select(raw);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
  return ColumnText(select.get(), 0);
}

// The store's id as the database file alone holds it, its -wal left out: the file's bytes are read
// into memory and opened there. Nothing when it has none or cannot be read.
std::optional<std::string> CommittedIdentity(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
    return std::nullopt;
  // Marked as a rollback-journal file, the copy is read as it is, with no log looked for.
  bytes[18] = 1;
  bytes[19] = 1;
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(raw);
    return std::nullopt;
  }
  DbPtr db(raw);
  if (sqlite3_deserialize(raw, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                          static_cast<sqlite3_int64>(bytes.size()), static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return std::nullopt;
  return ReadIdentity(raw);
}

// Whether a -wal beside the database holds anything SQLite would read.
bool WalHasFrames(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path + "-wal", ec);
  return !ec && size > 0;
}

// A fresh random id for a new store, as hex.
std::string NewIdentity() {
  std::random_device device;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    id += part;
  }
  return id;
}

// Refuses, before SQLite touches anything, paths it would fail on or create files for wrongly.
// Returns whether the database file exists.
bool CheckPath(const std::string& path, bool readOnly) {
  if (path.empty()) FailOpen(path, "the path is empty");
  fs::path file(path);
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::file_status folderStatus = fs::status(folder, ec);
  if (folderStatus.type() == fs::file_type::not_found) {
    FailOpen(path, "folder '" + folder.string() + "' does not exist");
  }
  if (ec) FailOpen(path, "cannot inspect folder '" + folder.string() + "': " + ec.message());
  if (!fs::is_directory(folderStatus)) FailOpen(path, "'" + folder.string() + "' is not a folder");
  // The WAL and shared-memory files live beside the database, so the folder must be writable.
  if (!readOnly && access(folder.c_str(), W_OK | X_OK) != 0) {
    FailOpen(path, "folder '" + folder.string() + "' is not writable");
  }
  fs::file_status fileStatus = fs::status(file, ec);
  if (fileStatus.type() == fs::file_type::not_found) return false;
  if (ec) FailOpen(path, "cannot inspect the file: " + ec.message());
  if (!fs::is_regular_file(fileStatus)) FailOpen(path, "it is not a regular file");
  if (readOnly && access(path.c_str(), R_OK) != 0) FailOpen(path, "the file is not readable");
  if (!readOnly && access(path.c_str(), R_OK | W_OK) != 0)
    FailOpen(path, "the file is not readable and writable");
  return true;
}

void RemoveCreatedFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the database's files that exist (from `suffixes`) to "<path>.<why>.N<suffix>", N the first
// number no such file uses. Returns the new name of the first, or throws StoreError.
std::string SetAside(const std::string& path, const char* why, std::initializer_list<const char*> suffixes) {
  std::string base;
  for (int n = 1;; ++n) {
    base = path + "." + why + "." + std::to_string(n);
    bool used = false;
    for (const char* suffix : {"", "-wal", "-shm"}) used = used || Exists(base + suffix);
    if (!used) break;
  }
  std::string first;
  for (const char* suffix : suffixes) {
    if (!Exists(path + suffix)) continue;
    std::error_code ec;
    fs::rename(path + suffix, base + suffix, ec);
    if (ec) FailOpen(path, "cannot set '" + Echo(path + suffix) + "' aside: " + ec.message());
    if (first.empty()) first = base + suffix;
  }
  return first;
}

// The store holds one player's game: its files are 0600 whatever the umask. A new database file is
// made here first, since SQLite gives its -wal and -shm the database file's mode.
void KeepPrivate(const std::string& path, bool existed) {
  if (!existed) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);
      ::close(fd);
    }
    return;
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = path + suffix;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 &&
        st.st_uid == ::geteuid())
      ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

void Notice(const StoreOptions& options, const std::string& line) {
  if (options.notice) {
    options.notice(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& path, const StoreOptions& options) {
  const bool readOnly = options.readOnly;
  bool existed = CheckPath(path, readOnly);
  std::unique_ptr<Store> store(new Store());
  store->path_ = path;
  store->impl_ = std::make_unique<Impl>();
  Impl& impl = *store->impl_;
  impl.readOnly = readOnly;
  if (!existed && readOnly) return store;  // nothing on disk: an empty store that cannot save
  if (!existed && Exists(path + "-wal")) {
    // The database is gone but its log is not: SQLite would apply it to the new file or drop it.
    const std::string aside = SetAside(path, "orphan", {"-wal", "-shm"});
    Notice(options, "store '" + Echo(path) + "': a -wal file without its database was kept aside as '" +
                        Echo(aside) + "'");
  }
  if (!readOnly) KeepPrivate(path, existed);
  try {
    // An existing file is never created anew, so a file that is not ours is only read.
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    impl.db.reset(raw);
    if (rc != SQLITE_OK) FailOpen(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3* db = raw;
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // Until the file has passed its checks, closing must not write a -wal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) FailOpen(path, "the file is read-only");

    // Only where both the file and its -wal name a store can a -wal be told foreign (a store made
    // before ids were kept gets one below), and a -wal of its own is always applied. Checked first,
    // so that a foreign -wal whose pages do not fit the file costs only the -wal, not the store.
    if (existed && WalHasFrames(path)) {
      if (const std::optional<std::string> committed = CommittedIdentity(path)) {
        const std::optional<std::string> logged = ReadIdentity(db);
        if (logged && *logged != *committed) throw ForeignWal{};
      }
    }
    const Schema schema = CheckSchema(db, path);
    const bool hasTable = schema.prefs;
    if (existed) CheckIntegrity(db);
    if (readOnly && !hasTable) return store;

    // Everything up to here only read the file; now it becomes ours.
    if (!readOnly) {
      {
        StatementPtr mode = Prepare(db, path, "PRAGMA journal_mode=WAL");
        if (sqlite3_step(mode.get()) != SQLITE_ROW || ColumnText(mode.get(), 0) != "wal") {
          FailOpen(path, std::string("cannot switch to WAL journal mode: ") + sqlite3_errmsg(db));
        }
      }
      ExecOpen(db, path, "PRAGMA synchronous=FULL");
      if (!hasTable) ExecOpen(db, path, kCreateTable);
      if (!schema.identity || !ReadIdentity(db)) {
        ExecOpen(db, path, "BEGIN IMMEDIATE");
        ExecOpen(db, path, kCreateIdentity);
        const std::string insert = "INSERT INTO identity(id, commits) SELECT '" + NewIdentity() +
                                   "', 0 WHERE NOT EXISTS (SELECT 1 FROM identity)";
        ExecOpen(db, path, insert.c_str());
        ExecOpen(db, path, "COMMIT");
        // Into the file at once, so that the file alone names the store from now on.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
    }

    StatementPtr rows = Prepare(db, path, "SELECT key, kind, ival, fval, sval FROM prefs");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      std::string key = ColumnText(rows.get(), 0);
      std::optional<Value> value = RowValue(rows.get());
      if (!value) {
        // Left on disk untouched; a Save that writes the key first copies the row aside.
        Notice(options,
               "store '" + Echo(path) + "': key '" + Excerpt(key) + "' holds no valid value, kept aside");
        impl.unreadable.emplace(std::move(key), RawText(rows.get()));
        continue;
      }
      impl.values.emplace(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) FailStep(db, path, rc);
    if (readOnly) return store;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    impl.begin = Prepare(db, path, "BEGIN IMMEDIATE");
    impl.commit = Prepare(db, path, "COMMIT");
    impl.rollback = Prepare(db, path, "ROLLBACK");
    impl.bump = Prepare(db, path, "UPDATE identity SET commits = commits + 1");
    impl.upsert = Prepare(db, path,
                          "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
                          "fval = excluded.fval, sval = excluded.sval");
    impl.erase = Prepare(db, path, "DELETE FROM prefs WHERE key = ?1");
    impl.eraseAll = Prepare(db, path, "DELETE FROM prefs");
    impl.copyRow = Prepare(db, path,
                           "INSERT INTO prefs(key, kind, ival, fval, sval) SELECT ?2, kind, ival, fval, sval "
                           "FROM prefs WHERE key = ?1");
  } catch (const StoreDamaged& damaged) {
    store.reset();
    const std::string what = "store '" + Echo(path) + "' fails its check (" + Echo(damaged.reason) + ")";
    if (readOnly || !options.setAsideDamaged) throw StoreError("cannot open " + what);
    const std::string aside = SetAside(path, "damaged", {"", "-wal", "-shm"});
    Notice(options, what + "; kept aside as '" + Echo(aside) + "', starting a fresh store");
    return Open(path, options);
  } catch (const ForeignWal&) {
    store.reset();  // closed without a checkpoint: the file keeps what was committed to it
    const std::string what = "store '" + Echo(path) + "' fails its check (its -wal belongs to another store)";
    if (readOnly || !options.setAsideDamaged) throw StoreError("cannot open " + what);
    const std::string aside = SetAside(path, "foreign", {"-wal", "-shm"});
    Notice(options,
           what + "; the -wal was kept aside as '" + Echo(aside) + "', opening the store as committed");
    return Open(path, options);
  } catch (const StoreError&) {
    store.reset();  // closes the database before its files are removed
    if (!existed) RemoveCreatedFiles(path);
    throw;
  }
  return store;
}

std::unique_ptr<Store> Store::OpenInMemory() {
  std::unique_ptr<Store> store(new Store());
  store->impl_ = std::make_unique<Impl>();
  return store;
}

Store::~Store() {
  if (!impl_) return;
#ifndef __EMSCRIPTEN__
  if (impl_->writer.joinable()) {
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      impl_->stop = true;
    }
    impl_->wake.notify_all();
    impl_->writer.join();  // a commit that runs is finished first
  }
#endif
}

int Store::GetInt(std::string_view key, int def) const {
  const int* v = impl_->Find<int>(key);
  return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const {
  const float* v = impl_->Find<float>(key);
  return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
  const std::string* v = impl_->Find<std::string>(key);
  return v ? *v : std::string(def);
}

void Store::SetInt(std::string_view key, int v) {
  impl_->Set(key, Value(std::in_place_index<kKindInt>, v));
}

void Store::SetFloat(std::string_view key, float v) {
  impl_->Set(key, Value(std::in_place_index<kKindFloat>, v));
}

void Store::SetString(std::string_view key, std::string_view v) {
  impl_->Set(key, Value(std::in_place_index<kKindString>, std::string(v)));
}

bool Store::HasKey(std::string_view key) const {
  return impl_->values.find(key) != impl_->values.end();
}

void Store::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return;
  impl_->values.erase(it);
  impl_->Touch(key);
}

void Store::DeleteAll() {
  ++impl_->changes;
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

std::vector<std::string> Store::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->values.size());
  for (const auto& entry : impl_->values) keys.push_back(entry.first);
  return keys;
}

std::optional<Store::Value> Store::Get(std::string_view key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Store::UnreadableValue(std::string_view key) const {
  auto it = impl_->unreadable.find(key);
  if (it == impl_->unreadable.end()) return std::nullopt;
  return it->second;
}

bool Store::HasPendingChanges() const {
  return impl_->clearAll || !impl_->dirty.empty();
}

std::uint64_t Store::ChangeCount() const {
  return impl_->changes;
}

namespace {

struct SaveFailed {
  std::string reason;
};

void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw SaveFailed{sqlite3_errmsg(db)};
}

void Run(sqlite3* db, sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc != SQLITE_DONE) throw SaveFailed{reason};
}

void BindText(sqlite3* db, sqlite3_stmt* stmt, int index, std::string_view text) {
  Check(db, sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

}  // namespace

Store::Batch Store::TakePending() {
  Impl& impl = *impl_;
  Batch batch;
  batch.clearAll = impl.clearAll;
  if (!impl.clearAll)
    for (const auto& [key, raw] : impl.unreadable)
      if (impl.dirty.count(key)) batch.asides.emplace_back(key, impl.AsideKey(key));
  batch.rows.reserve(impl.dirty.size());
  for (const std::string& key : impl.dirty) {
    auto it = impl.values.find(key);
    batch.rows.emplace_back(key, it == impl.values.end() ? std::nullopt : std::optional<Value>(it->second));
  }
  impl.dirty.clear();
  impl.clearAll = false;
  batch.checkpoint = lastSaveFailed_;
  return batch;
}

void Store::Restore(const Batch& batch) {
  Impl& impl = *impl_;
  // Memory holds the newest value of every key, so marking a key again writes what memory says.
  if (batch.clearAll) impl.clearAll = true;
  for (const auto& row : batch.rows)
    if (impl.dirty.find(row.first) == impl.dirty.end()) impl.dirty.emplace(row.first);
}

void Store::Commit(Batch& batch) {
  Impl& impl = *impl_;
  sqlite3* db = impl.db.get();
  try {
    Run(db, impl.begin.get());
    // Every commit rewrites the identity row, so its page is among the commit's pages in the -wal.
    Run(db, impl.bump.get());
    if (batch.clearAll) Run(db, impl.eraseAll.get());
    for (const auto& [key, aside] : batch.asides) {
      BindText(db, impl.copyRow.get(), 1, key);
      BindText(db, impl.copyRow.get(), 2, aside);
      Run(db, impl.copyRow.get());
    }
    for (const auto& [key, stored] : batch.rows) {
      if (!stored) {
        sqlite3_stmt* stmt = impl.erase.get();
        BindText(db, stmt, 1, key);
        Run(db, stmt);
        continue;
      }
      sqlite3_stmt* stmt = impl.upsert.get();
      const Value& value = *stored;
      BindText(db, stmt, 1, key);
      Check(db, sqlite3_bind_int(stmt, 2, static_cast<int>(value.index())));
      if (const int* i = std::get_if<int>(&value)) {
        Check(db, sqlite3_bind_int(stmt, 3, *i));
      } else if (const float* f = std::get_if<float>(&value)) {
        // Widened to double, a float reads back bit-exact (SQLite keeps NaN as NULL, -0 as 0).
        Check(db, sqlite3_bind_double(stmt, 4, static_cast<double>(*f)));
      } else {
        BindText(db, stmt, 5, std::get<std::string>(value));
      }
      Run(db, stmt);
    }
    Run(db, impl.commit.get());
    if (batch.checkpoint)
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  } catch (const SaveFailed& failed) {
    // A bind may fail before its step: leave no statement holding bindings or a half transaction.
    sqlite3_reset(impl.upsert.get());
    sqlite3_clear_bindings(impl.upsert.get());
    sqlite3_clear_bindings(impl.erase.get());
    sqlite3_reset(impl.copyRow.get());
    sqlite3_clear_bindings(impl.copyRow.get());
    if (!sqlite3_get_autocommit(db)) {
      sqlite3_step(impl.rollback.get());
      sqlite3_reset(impl.rollback.get());
    }
    throw StoreError("cannot save store '" + Echo(path_) + "': " + Echo(failed.reason));
  }
}

void Store::Finish(Batch& batch, const std::string* error, Collected& out) {
  Impl& impl = *impl_;
  if (error) {
    Restore(batch);
    lastSaveFailed_ = true;
    ++out.failures;
    out.error = *error;
    return;
  }
  if (batch.clearAll) impl.unreadable.clear();
  for (const auto& [key, aside] : batch.asides) {
    auto node = impl.unreadable.extract(key);
    if (node.empty()) continue;
    node.key() = aside;
    impl.unreadable.insert(std::move(node));
  }
  lastSaveFailed_ = false;
  ++out.commits;
  if (impl.onCommit) impl.onCommit();
}

void Store::Save() {
  Impl& impl = *impl_;
  Collected drained = Drain();
  impl.held.commits += drained.commits;
  impl.held.failures += drained.failures;
  if (drained.failures) impl.held.error = drained.error;
  if (!HasPendingChanges()) return;
  if (impl.readOnly) throw StoreError("cannot save store '" + Echo(path_) + "': it is open read-only");
  if (!impl.db) {
    impl.dirty.clear();
    impl.clearAll = false;
    return;
  }
  Batch batch = TakePending();
  try {
    Commit(batch);
  } catch (const StoreError&) {
    Restore(batch);
    lastSaveFailed_ = true;
    throw;
  }
  Collected ignored;
  Finish(batch, nullptr, ignored);
}

bool Store::SaveInBackground() {
  Impl& impl = *impl_;
  if (impl.inFlight || !HasPendingChanges()) return false;
  if (impl.readOnly) return false;
  if (!impl.db) {
    impl.dirty.clear();
    impl.clearAll = false;
    return false;
  }
  impl.job = TakePending();
  impl.jobDone = false;
  impl.inFlight = true;
#ifdef __EMSCRIPTEN__
  // No threads: the commit runs now; Collect() reports it like a background one.
  try {
    Commit(*impl.job);
    impl.jobFailed = false;
  } catch (const StoreError& e) {
    impl.jobFailed = true;
    impl.jobError = e.what();
  }
  impl.jobDone = true;
#else
  if (!impl.writer.joinable()) {
    impl.writer = std::thread([this] {
      Impl& w = *impl_;
      std::unique_lock<std::mutex> lock(w.mutex);
      for (;;) {
        w.wake.wait(lock, [&w] { return w.stop || w.jobReady; });
        if (w.jobReady) {
          w.jobReady = false;
          lock.unlock();
          try {
            Commit(*w.job);
            w.jobFailed = false;
          } catch (const StoreError& e) {
            w.jobFailed = true;
            w.jobError = e.what();
          }
          lock.lock();
          w.jobDone = true;
          w.wake.notify_all();
          continue;
        }
        if (w.stop) return;
      }
    });
  }
  {
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.jobReady = true;
  }
  impl.wake.notify_all();
#endif
  return true;
}

bool Store::SaveInFlight() const {
  return impl_->inFlight;
}

Store::Collected Store::Collect() {
  Impl& impl = *impl_;
  Collected out = std::exchange(impl.held, Collected{});
  if (!impl.inFlight || !impl.jobDone.load()) return out;
  Batch batch;
  bool failed = false;
  std::string error;
  {
#ifndef __EMSCRIPTEN__
    std::lock_guard<std::mutex> lock(impl.mutex);  // pairs with the writer's last writes
#endif
    impl.inFlight = false;
    batch = std::move(*impl.job);
    impl.job.reset();
    failed = impl.jobFailed;
    error = impl.jobError;
  }
  Finish(batch, failed ? &error : nullptr, out);
  return out;
}

Store::Collected Store::Drain() {
#ifndef __EMSCRIPTEN__
  Impl& impl = *impl_;
  if (impl.inFlight) {
    std::unique_lock<std::mutex> lock(impl.mutex);
    impl.wake.wait(lock, [&impl] { return impl.jobDone.load(); });
  }
#endif
  return Collect();
}

void Store::OnCommit(std::function<void()> callback) {
  impl_->onCommit = std::move(callback);
}

std::string Store::Image() const {
  sqlite3* db = impl_->db.get();
  if (!db) return {};
  sqlite3_int64 size = 0;
  // Read through the pager, so pages still in the -wal come as committed.
  unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
  if (!bytes) return {};
  std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  sqlite3_free(bytes);
  return image;
}

}  // namespace eng
