/*
 * Reads small files under a size limit, holds a folder through a lock file and makes missing
 * folders with private permissions. The three parts share no state; each reports failure through
 * its return value and a one-line error. The lock lasts as long as the descriptor its object keeps
 * open.
 */
#include "app/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace eng {

bool ReadSmallFile(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Tested before ec, because a missing file may set ec as well.
  if (status.type() == fs::file_type::not_found) {
    error = "does not exist";
    return false;
  }
  if (ec) {
    error = "cannot be read: " + ec.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = "is a folder";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "is not a regular file";
    return false;
  }
  const auto limitText = std::to_string(maxBytes >> 20) + " MB";
  // On failure file_size returns the largest value, so ec is checked too; the open below then
  // reports the problem.
  if (fs::file_size(path, ec) > maxBytes && !ec) {
    error = "is larger than " + limitText;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  // The size may change between the check and the read: read at most one byte more than allowed.
  std::string buffer(maxBytes + 1, '\0');
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  buffer.resize(static_cast<std::size_t>(in.gcount()));
  // A full buffer of maxBytes + 1 means the file grew past the limit after the check. The caller's
  // text is still untouched here.
  if (buffer.size() > maxBytes) {
    error = "is larger than " + limitText;
    return false;
  }
  text = std::move(buffer);
  return true;
}

}  // namespace eng

namespace eng {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::Result FolderLock::Take(const std::string& folder, const std::string& name, std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)folder;
  (void)name;
  (void)error;
  return Result::Held;
#else
  const std::string path = folder + "/" + name;
  // O_CLOEXEC keeps the descriptor, and so the lock, from passing to a program started with exec.
  // O_NOFOLLOW refuses a symbolic link as the lock file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = std::string("cannot open the lock file: ") + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Result::InUse;
    error = std::string("cannot lock the lock file: ") + std::strerror(why);
    return Result::Failed;
  }
  // The old lock goes only once the new one is held, so a failed call keeps it. Taking the same
  // file again gives InUse, as flock counts each open separately.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return Result::Held;
#endif
}

bool MakePrivateFolders(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> missing;
  std::error_code ec;
  // Walks up to the first folder that exists. With only a present, a/b/c collects a/b/c then a/b,
  // and the reverse loop below makes the parent first.
  for (fs::path p = fs::path(dir).lexically_normal(); !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec)) break;
    missing.push_back(p);
    // A root is its own parent, so the walk must stop here.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted: another process may have made the folder meanwhile, or a trailing slash
    // put it in the list twice.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      error = it->string() + " cannot be made: " + std::strerror(errno);
      return false;
    }
    ::chmod(it->c_str(), 0700);  // mkdir's mode went through the umask
  }
  return true;
}

}  // namespace eng
