/*
 * Keeps one data folder path for the whole process, found on the first request and remembered even
 * when the search comes back empty. A folder set by hand replaces it at any time and, like the
 * environment variable, is not checked for settings.json.
 */
#include "Classes/DataRoot.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace game {

namespace {

std::optional<std::string>& Chosen() {
  static std::optional<std::string> chosen;
  return chosen;
}

std::string Find() {
  if (const char* env = std::getenv("BRAWLYARD_DATA_ROOT"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / "data", dir / ".." / "share" / "brawlyard"})
      if (IsDataRoot(candidate.string())) return fs::weakly_canonical(candidate, ec).string();
  }
#ifdef BRAWLYARD_DATA_DIR
  // A build that packs its data at a fixed path (the browser's preloaded files).
  if (IsDataRoot(BRAWLYARD_DATA_DIR)) return BRAWLYARD_DATA_DIR;
#endif
  return {};
}

}  // namespace

bool IsDataRoot(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / "settings.json", ec);
}

// The reference points at the remembered string itself, so a later SetDataRoot changes the text
// that an earlier caller still holds.
const std::string& DataRoot() {
  if (!Chosen()) Chosen() = Find();
  return *Chosen();
}

void SetDataRoot(const std::string& dir) {
  Chosen() = dir;
}

}  // namespace game
