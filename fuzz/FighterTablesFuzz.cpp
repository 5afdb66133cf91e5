// Arbitrary text as the fighter tables (the input split at its first NUL byte: allies.json, then
// enemies.json). Loading either fails with one line naming a file, or gives tables whose every
// entry is in order and in range, that write back to texts that load to the same tables.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Classes/FighterTables.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "FighterTablesFuzz: %s\n", what);
  // Aborting makes libFuzzer report a crash and keep the input that caused it.
  std::abort();
}

const std::filesystem::path& Dir() {
  // Made once per process and reused by every input; the process id keeps parallel fuzzing
  // processes from overwriting each other's files.
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("fighter-tables-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void Write(const char* name, std::string_view text) {
  // Truncation removes the tail of a longer earlier input, and binary mode keeps the bytes as
  // given. The stream closes on return, so the text is flushed before the loader opens the file.
  std::ofstream out(Dir() / name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool Sound(const CharacterNew& c, int level) {
  return c.level == level && c.hp > 0 && c.atk > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  Write(kAlliesFileName, all.substr(0, split));
  // "ab\0cd" gives "ab" and "cd"; a later NUL stays in the enemies text. Without a NUL the allies
  // get the whole input and the enemies file is written empty, so no earlier text remains.
  Write(kEnemiesFileName, split == std::string_view::npos ? std::string_view() : all.substr(split + 1));
  std::string error;
  const auto tables = LoadFighterTables(Dir().string(), &error);
  if (!tables) {
    Check(
        error.find(kAlliesFileName) != std::string::npos || error.find(kEnemiesFileName) != std::string::npos,
        "an error line names no file");
    Check(error.find('\n') == std::string::npos, "an error is more than one line");
    return 0;
  }
  for (size_t i = 0; i < tables->allies.size(); ++i) {
    const AllyNew& a = tables->allies[i];
    // Levels count from 1 without gaps: index 0 must hold level 1, index 4 level 5.
    Check(Sound(a, static_cast<int>(i) + 1), "an ally is out of order or range");
    // Infinity would pass the comparison with 0, so finiteness is tested separately.
    Check(std::isfinite(a.income) && a.income > 0 && std::isfinite(a.mergeReward) && a.mergeReward > 0,
          "an ally's gold is not finite and positive");
  }
  for (size_t i = 0; i < tables->enemies.size(); ++i) {
    const EnemyNew& e = tables->enemies[i];
    Check(Sound(e, static_cast<int>(i) + 1), "an enemy is out of order or range");
    Check(std::isfinite(e.reward) && e.reward > 0, "an enemy's reward is not finite and positive");
  }
  // Both input files are overwritten before the second load, which reads the same directory.
  Write(kAlliesFileName, AlliesToJsonText(tables->allies));
  Write(kEnemiesFileName, EnemiesToJsonText(tables->enemies));
  const auto again = LoadFighterTables(Dir().string(), &error);
  // The comparison needs equal values, so a number rounded to a different value on writing fails
  // here.
  Check(again && *again == *tables, "written tables do not load back the same");
  return 0;
}
