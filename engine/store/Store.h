#pragma once
// Persistent key-value store on SQLite. Sets change memory; Save() commits every change in one
// transaction (WAL, synchronous FULL), so a kill at any instant leaves the old or the new state.
// SaveInBackground() commits the same way on a writer thread (one commit at a time, from a snapshot
// of the pending changes), so the caller's frame never waits for the disk.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoreOptions {
  // Reads only: creates no file or table, sets no journal mode; Save throws. A missing file opens as an
  // empty store.
  bool readOnly = false;
  // A file that fails its check at open (PRAGMA integrity_check, e.g. a -wal left by another database):
  // when set, it is renamed aside with its -wal and -shm (never deleted), one line says so, and a fresh
  // store starts; otherwise Open throws. A -wal of another store (its id is not the database file's)
  // is handled alike, but only the -wal and -shm are set aside and the store opens as committed.
  bool setAsideDamaged = false;
  int busyTimeoutMs = 2000;  // how long a Save waits for a lock held by another process
  // Where the one-line notices go (a file set aside, a row that cannot be read); stderr when empty.
  std::function<void(const std::string&)> notice;
};

class Store {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens or creates the database file. Throws StoreError with one clear line when the file cannot be
  // opened, is not a database, fails its check, or its table is not ours. A -wal file whose database
  // is gone is renamed aside before a new database is made (SQLite would otherwise apply or drop it).
  static std::unique_ptr<Store> Open(const std::string& path, const StoreOptions& options = {});
  // A store that lives in memory only (tests, simulations). Save() succeeds and keeps nothing.
  static std::unique_ptr<Store> OpenInMemory();
  ~Store();

  // A key holds one value of one type; reading it as another type gives the default.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int v);
  // Floats are kept widened to double and read back bit-exact. NaN and infinities are kept as given in
  // memory; on disk an infinity stays one, a NaN reads back as a quiet NaN and -0 reads back as +0.
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys() const;
  std::optional<Value> Get(std::string_view key) const;

  // A row on disk whose value cannot be read (a damaged kind, a blob): its raw bytes as text, or
  // nothing. Such a row is never overwritten: the first Save that writes its key first copies the row,
  // as it is, to "<key>.unreadable.N" (the first free N).
  std::optional<std::string> UnreadableValue(std::string_view key) const;

  // Commits all pending changes in one transaction. Throws StoreError when the commit fails; memory
  // keeps the changes so a later Save can retry. Waits for a background commit first.
  void Save();
  bool HasPendingChanges() const;
  // Bumped by every Set, DeleteKey and DeleteAll, whether or not the value differs: a cheap way for
  // a caller to see that something changed since it last looked. Each store starts its count far
  // from every other store's in the process, so a count seen on one store is never seen on another.
  std::uint64_t ChangeCount() const;

  // Starts committing the pending changes on the writer thread and returns at once. Returns false
  // (and starts nothing) when nothing is pending or a commit is still running: the changes stay
  // pending for the next call. Without threads (the browser build) it commits before it returns.
  // The outcome is applied by Collect().
  bool SaveInBackground();
  // Whether a background commit has been started and not yet collected.
  bool SaveInFlight() const;
  struct Collected {
    int commits = 0;    // background commits that wrote to the file
    int failures = 0;   // background commits that failed (their changes are pending again)
    std::string error;  // the last failure's line
  };
  // Applies what finished background commits did (LastSaveFailed, OnCommit) on the calling thread.
  // Never waits; call it once a frame.
  Collected Collect();
  // Waits until no background commit runs, then collects it.
  Collected Drain();
  // Whether the latest Save failed (false until a Save is tried), or the latest copy to lasting
  // storage that the platform reported with SetCopyFailed.
  bool LastSaveFailed() const { return lastSaveFailed_ || copyFailed_; }
  // Runs after every commit that wrote to the file (a browser page copies the file to lasting storage
  // then). One callback; a later call replaces it.
  void OnCommit(std::function<void()> callback);
  // The committed database as the bytes of one file, its log's pages included: what a copy kept
  // elsewhere needs to open as it is now. Empty for a store in memory or when it cannot be read. On
  // the caller's thread while no background commit runs (as in an OnCommit callback).
  std::string Image() const;
  // Where the file lives in memory and the platform copies each commit on to lasting storage itself
  // (a browser page), it reports here whether its latest copy failed; LastSaveFailed() follows.
  void SetCopyFailed(bool failed) { copyFailed_ = failed; }
  const std::string& Path() const { return path_; }

 private:
  Store() = default;
  struct Impl;
  struct Batch;
  // Commits the batch; throws StoreError. Runs on the writer thread or the caller's.
  void Commit(Batch& batch);
  // Takes the pending changes out of memory into a batch.
  Batch TakePending();
  // Marks a failed batch's keys pending again, unless newer changes already are.
  void Restore(const Batch& batch);
  // Applies a finished batch's outcome.
  void Finish(Batch& batch, const std::string* error, Collected& out);
  std::unique_ptr<Impl> impl_;
  std::string path_;
  bool lastSaveFailed_ = false;
  bool copyFailed_ = false;
};

}  // namespace eng
