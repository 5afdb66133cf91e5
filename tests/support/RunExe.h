#pragma once
// Runs the brawlyard executable for whole-program tests and collects its exit code and output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" char** environ;

namespace test {

struct ExeResult {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs a shell command line as it stands (stderr is not joined unless the line says so).
inline ExeResult RunShell(const std::string& cmd) {
  ExeResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `env`: more VAR=value words for the run, over the defaults (silent audio, offscreen video).
inline ExeResult RunBrawlyard(const std::string& args, const std::string& env = "") {
  return RunShell(std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") + env + " " +
                  BRAWLYARD_EXE + " " + args + " 2>&1");
}

// Starts the executable with stdout and stderr discarded and returns at once: its pid, or -1.
inline pid_t StartBrawlyard(const std::vector<std::string>& args) {
  std::string exe = BRAWLYARD_EXE;
  std::vector<std::string> words = args;
  std::vector<char*> argv{exe.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// A fresh temporary folder, removed at the end of the test.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brawlyard-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace test
