#pragma once
// Reading a small input file given from outside (a script, a record to import).
#include <cstddef>
#include <string>

namespace eng {

constexpr std::size_t kMaxInputFileBytes = 4u << 20;  // 4 MB: far above any script or record

// Reads the whole file when it is a regular file of at most maxBytes. Otherwise returns false and
// sets error to one line (without the path): "is a folder", "is not a regular file", "is larger
// than 4 MB", "cannot be read: ...". Never reads more than maxBytes + 1 bytes, so a device or a
// pipe given as a file cannot hang the caller.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error,
                   std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace eng

namespace eng {

// Holds a folder for one process: an exclusive lock on a file in it, which the operating system
// drops when the process ends in any way, so a crash never leaves the folder held. A no-op in the
// browser build (the page has its own locking).
class FolderLock {
 public:
  enum class Result { Held, InUse, Failed };
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();
  // Takes `folder/name` (made 0600 when missing). InUse when another process holds it; Failed (with
  // one line in error) when the file cannot be made or locked.
  Result Take(const std::string& folder, const std::string& name, std::string& error);

 private:
  int fd_ = -1;
};

// Makes `dir` and the parents it lacks, each new one 0700 whatever the umask. Returns false and sets
// error to one line when a level cannot be made.
bool MakePrivateFolders(const std::string& dir, std::string& error);

}  // namespace eng
