// brawlyard: the executable. Reads the command line, opens the save store, installs the game on a
// world and runs it through the headless or the sdl backend.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/DataRoot.h"
#include "GameApp.h"
#include "Options.h"
#include "State.h"
#include "app/Files.h"
#include "app/Settings.h"
#include "app/Text.h"
#include "headless/HeadlessRunner.h"
#include "scene/World.h"
#include "script/Script.h"
#include "store/Store.h"
#include "web/WebClient.h"
#if BRAWLYARD_HAVE_SDL
#include "sdl/SdlApp.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "PlaygroundVerbs.h"
#include "scene/SceneObject.h"
#include "ui/UiEvents.h"
#endif

namespace fs = std::filesystem;

namespace {

int BadInput(const std::string& what) {
  std::cerr << "brawlyard: " << what << "\n";
  return 2;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brawlyard";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/brawlyard";
  return "./brawlyard-data";
}

// Makes sure the data folder exists and can be written. The default folder is created with its
// parents; a folder given on the command line is created only when its parent exists. Every folder
// made here is 0700: the save is its player's alone.
bool PrepareDataDir(const std::string& dir, bool isDefault, std::string& error) {
  std::error_code ec;
  const fs::path p(dir);
  if (fs::exists(p, ec)) {
    if (!fs::is_directory(p, ec)) {
      error = "data folder " + eng::Echo(dir) + " is not a folder";
      return false;
    }
    // The game's own folder, made open to others by an older version: closed to them. A folder
    // named on the command line may be anything (".", a shared folder) and is left as it is.
    struct stat st {};
    if (isDefault && ::stat(dir.c_str(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
      ::chmod(dir.c_str(), 0700);
  } else if (isDefault) {
    if (!eng::MakePrivateFolders(dir, error)) {
      error = "data folder " + eng::Echo(dir) + " cannot be made: " + eng::Echo(error);
      return false;
    }
  } else {
    const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) {
      error = "data folder " + eng::Echo(dir) + " cannot be made: " + eng::Echo(parent.string()) +
              " does not exist";
      return false;
    }
    if (!eng::MakePrivateFolders(dir, error)) {
      error = "data folder " + eng::Echo(dir) + " cannot be made: " + eng::Echo(error);
      return false;
    }
  }
  if (!fs::is_directory(p, ec)) {
    error = "data folder " + eng::Echo(dir) + " cannot be made" + (ec ? ": " + ec.message() : "");
    return false;
  }
  if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
    error = "data folder " + eng::Echo(dir) + " cannot be read and written";
    return false;
  }
  return true;
}

// One game per data folder: the lock file beside the store. Returns 0 when held, else the exit code
// after its one line.
int HoldDataDir(eng::FolderLock& lock, const std::string& dir, const std::string& who) {
  std::string error;
  switch (lock.Take(dir, "brawlyard.lock", error)) {
    case eng::FolderLock::Result::Held:
      return 0;
    case eng::FolderLock::Result::InUse:
      return BadInput(who + "another Brawlyard is using the data folder " + eng::Echo(dir));
    case eng::FolderLock::Result::Failed:
      break;
  }
  return BadInput(who + "data folder " + eng::Echo(dir) + ": " + error);
}

#ifdef __EMSCRIPTEN__
eng::World* gPageWorld = nullptr;

// A log line to the browser's console at its level: 0 info, 1 warning, 2 error.
EM_JS(void, PageConsole, (int level, const char* line), {
  const text = UTF8ToString(line);
  if (level == 2)
    console.error(text);
  else if (level == 1)
    console.warn(text);
  else
    console.info(text);
});
eng::Store* gPageStore = nullptr;

// A copy of the committed store for the page to write to IndexedDB.
EM_JS(void, HandImageToPage, (const char* data, int size), {
  if (Module.brawlyardCommitted) Module.brawlyardCommitted(HEAPU8.slice(data, data + size));
});
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page reads the game's state, as --state-out writes it (browser tests read it this way).
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrawlyardStateJson() {
  static std::string text;
  text = gPageWorld ? game::StateJson(*gPageWorld) : "{}";
  return text.c_str();
}

// Where a thing is on the page, in the canvas's CSS pixels: "fighter N" and "platform N" for slot N,
// anything else a button's name (as the script's click finds it). {"x":..,"y":..} or {"error":".."}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrawlyardPointOf(const char* what) {
  static std::string text;
  const std::string name = what ? what : "";
  std::optional<glm::vec2> gamePoint;
  std::string error = "not found: " + name;
  if (!gPageWorld) {
    error = "the game has not started";
  } else if (name.rfind("fighter ", 0) == 0 || name.rfind("platform ", 0) == 0) {
    const bool fighter = name[0] == 'f';
    const int slot = std::atoi(name.c_str() + name.find(' ') + 1);
    gamePoint =
        fighter ? game::FighterScreenPoint(*gPageWorld, slot) : game::PlatformScreenPoint(*gPageWorld, slot);
  } else {
    const eng::ClickPoint click = eng::ClickByName(*gPageWorld, name);
    gamePoint = click.centre;
    if (!click) error = click.error;
  }
  const std::optional<glm::vec2> page = gamePoint ? eng::sdl::GameToPage(*gamePoint) : std::nullopt;
  if (!page && gamePoint) error = "the page has no frame yet";
  std::erase_if(error, [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
  text = page ? "{\"x\":" + std::to_string(page->x) + ",\"y\":" + std::to_string(page->y) + "}"
              : "{\"error\":\"" + error + "\"}";
  return text.c_str();
}

// Whether an object of that name is shown (active in the scene), for tests: 1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int BrawlyardShown(const char* name) {
  const eng::SceneObject* obj = gPageWorld && name ? gPageWorld->Find(name) : nullptr;
  return obj && obj->ActiveInHierarchy() ? 1 : 0;
}

// The page's copy of the store to IndexedDB failed (1) or succeeded (0): the saving notice follows.
extern "C" EMSCRIPTEN_KEEPALIVE void BrawlyardCopyFailed(int failed) {
  if (gPageStore) gPageStore->SetCopyFailed(failed != 0);
}
#endif

namespace {

// What one run of the game holds from start to end, in the order it is made.
struct Run {
  std::shared_ptr<eng::Settings> settings = std::make_shared<eng::Settings>();
  eng::ScriptRunner script;
  eng::FolderLock dataLock;  // held until the process ends
  std::shared_ptr<eng::Store> store;
  std::ofstream logFile;
  bool logFailed = false;  // a line could not be written (the run then ends with exit 2)
};

// Each step returns the exit code when the run ends there, nothing when it goes on.
using Exit = std::optional<int>;

Exit ReadCommandLine(int argc, char** argv, app::Options& opts) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseOptions(args, error);
  if (!parsed) return BadInput(error);
  opts = *parsed;
  if (opts.mode == app::Mode::Help) {
    std::cout << app::UsageText();
    return 0;
  }
#if !BRAWLYARD_HAVE_SDL
  if (opts.mode == app::Mode::Window || opts.mode == app::Mode::Offscreen)
    return BadInput("this build has no window backend: use --headless");
#endif
  return std::nullopt;
}

// The flag and the variable pass the same check: a folder whose settings.json is a regular file
// (a pipe or a device would block or never end).
Exit UseDataRoot(const app::Options& opts) {
  std::string dataRoot = opts.dataRoot;
  std::string rootFrom = "--data-root";
  if (const char* env = std::getenv("BRAWLYARD_DATA_ROOT"); dataRoot.empty() && env && *env) {
    dataRoot = env;
    rootFrom = "BRAWLYARD_DATA_ROOT";
  }
  if (!dataRoot.empty()) {
    if (!game::IsDataRoot(dataRoot))
      return BadInput(rootFrom + " " + eng::Echo(dataRoot) + " holds no settings.json");
    game::SetDataRoot(dataRoot);
  }
  return std::nullopt;
}

// `save show|export|import|reset` on the data folder's store; the game does not run.
int RunSaveCommand(const app::Options& opts) {
  std::string error;
  const bool defaultDir = opts.dataDir.empty();
  const std::string dataDir = defaultDir ? DefaultDataDir() : opts.dataDir;
  // A file that cannot be imported is refused before the store is opened or made.
  if (opts.saveVerb == "import") {
    std::string text;
    if (!eng::ReadSmallFile(opts.saveFile, text, error))
      return BadInput("save import: " + eng::Echo(opts.saveFile) + " " + error);
  }
  // A file to export to or import from never lies in the data folder: export would write over the
  // store, import would read a file the game owns.
  if (opts.saveVerb == "export" || opts.saveVerb == "import") {
    std::error_code inside;
    const fs::path folder = fs::weakly_canonical(dataDir, inside);
    const fs::path file = fs::weakly_canonical(opts.saveFile, inside);
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (!inside && end == folder.end())
      return BadInput("save " + opts.saveVerb + ": " + eng::Echo(opts.saveFile) +
                      " is inside the data folder " + eng::Echo(dataDir));
  }
  // show and export only read: they make no folder, no file and no table.
  eng::StoreOptions storeOptions;
  storeOptions.readOnly = opts.saveVerb == "show" || opts.saveVerb == "export";
  std::error_code ec;
  if (storeOptions.readOnly && fs::exists(dataDir, ec) && !fs::is_directory(dataDir, ec))
    return BadInput("data folder " + eng::Echo(dataDir) + " is not a folder");
  const bool haveDir =
      storeOptions.readOnly ? fs::is_directory(dataDir, ec) : PrepareDataDir(dataDir, defaultDir, error);
  if (!storeOptions.readOnly && !haveDir) return BadInput(error);
  // import and reset write: never into a folder a running game holds. show and export only read,
  // and SQLite lets them read a store that is being written.
  eng::FolderLock lock;
  if (!storeOptions.readOnly)
    if (const int rc = HoldDataDir(lock, dataDir, "save " + opts.saveVerb + ": "); rc != 0) return rc;
  try {
    auto store =
        haveDir ? eng::Store::Open(dataDir + "/prefs.sqlite", storeOptions) : eng::Store::OpenInMemory();
    return game::SaveCommand(opts.saveVerb, opts.saveFile, *store, std::cout, std::cerr);
  } catch (const eng::StoreError& e) {
    return BadInput(e.what());
  }
}

// Settings: the game's file, then the command line's overrides. The script is read in full before
// anything runs, so a bad line changes nothing.
Exit ReadSettingsAndScript(const app::Options& opts, Run& run) {
  std::string error;
  if (!game::LoadDefaultSettings(*run.settings, &error))
    std::cerr << "brawlyard: " << error << " (using defaults)\n";
  for (auto& kv : opts.settings)
    if (!game::CheckSettingOverride(kv, &error) || !run.settings->ApplyOverride(kv, &error))
      return BadInput("--set: " + error);
  game::RegisterScriptVerbs(run.script);
  if (!opts.script.empty()) {
    try {
      run.script.LoadFile(opts.script);
    } catch (const eng::ScriptError& e) {
      return BadInput(e.what());
    }
  }
  return std::nullopt;
}

// The data folder, held by this game alone, and its store. A store that fails its check is kept
// aside and play starts on a fresh one.
Exit OpenStore(const app::Options& opts, Run& run) {
  std::string error;
  const bool defaultDir = opts.dataDir.empty();
  const std::string dataDir = defaultDir ? DefaultDataDir() : opts.dataDir;
  if (!PrepareDataDir(dataDir, defaultDir, error)) return BadInput(error);
  if (const int rc = HoldDataDir(run.dataLock, dataDir, ""); rc != 0) return rc;
  try {
    eng::StoreOptions storeOptions;
    storeOptions.setAsideDamaged = true;
    storeOptions.notice = [](const std::string& line) { std::cerr << "brawlyard: " << line << "\n"; };
    run.store = eng::Store::Open(dataDir + "/prefs.sqlite", storeOptions);
  } catch (const eng::StoreError& e) {
    return BadInput(e.what());
  }
#ifdef __EMSCRIPTEN__
  // The data folder lives in memory: after every commit the page writes the store's image to
  // IndexedDB (app/web/saves.js) and reports whether that worked (BrawlyardCopyFailed).
  gPageStore = run.store.get();
  run.store->SetCopyFailed(
      EM_ASM_INT({ return Module.brawlyardSaves && Module.brawlyardSaves.failing ? 1 : 0; }) != 0);
  run.store->OnCommit([s = run.store.get()] {
    const std::string image = s->Image();
    if (image.empty()) {
      // An empty image would replace the saved game with nothing: keep the stored one, say so.
      s->SetCopyFailed(true);
      return;
    }
    HandImageToPage(image.data(), static_cast<int>(image.size()));
  });
#endif
  return std::nullopt;
}

// The log file and the state file can be written, before the game runs.
Exit OpenOutputs(const app::Options& opts, Run& run) {
  if (!opts.logFile.empty()) {
    run.logFile.open(opts.logFile, std::ios::app);
    if (!run.logFile) return BadInput("--log: " + eng::Echo(opts.logFile) + " cannot be written");
  }
  if (!opts.stateOut.empty()) {
    std::ofstream probe(opts.stateOut, std::ios::app);
    if (!probe) return BadInput("--state-out: " + eng::Echo(opts.stateOut) + " cannot be written");
  }
  return std::nullopt;
}

// The world's seed (the given one, or the clock's in a window without --seed), store and screen.
eng::World::Services MakeServices(const app::Options& opts, const Run& run) {
  eng::World::Services services;
  services.seed = opts.seedSet || opts.mode != app::Mode::Window
                      ? opts.seed
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  services.store = run.store;
  services.screen = {opts.width, opts.height};
  return services;
}

// Every log line to the log file; warnings and errors (every line in a window) to stderr.
void SendLogLines(eng::World& world, const app::Options& opts, Run& run) {
  world.GetLog().AddSink([&opts, &run](eng::LogLevel level, const std::string& line) {
    // Flushed line by line: a killed run keeps every line it wrote.
    if (run.logFile.is_open() && !run.logFailed) {
      run.logFile << line << std::endl;
      if (!run.logFile) run.logFailed = true;
    }
#ifdef __EMSCRIPTEN__
    // The browser's console keeps the line's level (its stderr would make every line a warning).
    if (opts.mode == app::Mode::Window) {
      PageConsole(level == eng::LogLevel::Error ? 2 : level == eng::LogLevel::Warning ? 1 : 0, line.c_str());
      return;
    }
#endif
    if (level != eng::LogLevel::Info || opts.mode == app::Mode::Window) std::cerr << line << "\n";
  });
}

// The game on the world with its web client (returned: the caller shuts it down), and its first scene.
std::shared_ptr<eng::WebClient> InstallGame(eng::World& world, const app::Options& opts, const Run& run,
                                            int sceneIndex) {
  auto web = std::make_shared<eng::WebClient>([&world](const std::string& l) { world.GetLog().Warning(l); });
  web->SetOffline(opts.net == "down");
  game::LaunchConfig config;
  config.settings = run.settings;
  config.web = web;
  config.adsMode = opts.ads;
  config.headless = opts.mode == app::Mode::Headless;
  game::Install(world, config);
#ifdef __EMSCRIPTEN__
  gPageWorld = &world;
#endif
  world.LoadScene(sceneIndex);
  return web;
}

// Runs the world headless, offscreen or in a window; the backend's exit code.
int Play(eng::World& world, const app::Options& opts, Run& run) {
  int rc = 0;
  if (opts.mode == app::Mode::Headless) {
    eng::HeadlessRunner runner(world, &run.script, opts.fps);
    runner.Run(opts.seconds);
  } else {
#if BRAWLYARD_HAVE_SDL
    std::string error;
    eng::sdl::SdlAppOptions so;
    so.offscreen = opts.mode == app::Mode::Offscreen;
    so.seconds = opts.seconds;
    so.fps = opts.fps;
    so.displayHz = opts.displayHz;
    // The window's world step: "time.stepsPerSecond" (60 unless set; out of 1..1000 falls back to 60).
    const int stepsPerSecond = run.settings->GetInt("time.stepsPerSecond", 60);
    so.stepSeconds = 1.0 / (stepsPerSecond >= 1 && stepsPerSecond <= 1000 ? stepsPerSecond : 60);
    so.width = opts.width;
    so.height = opts.height;
    // Drawing quality: "auto" picks it from the GL renderer; each figure may be set on its own.
    so.quality.preset = run.settings->GetString("render.quality", "auto");
    so.quality.msaaSamples = run.settings->GetInt("render.msaa", -1);
    so.quality.sceneScale = run.settings->GetFloat("render.sceneScale", 0.f);
    so.quality.pictureScale = run.settings->GetFloat("render.pictureScale", 0.f);
    so.quality.fastShaders = run.settings->GetInt("render.fastShaders", -1);
    so.quality.meshDetail = run.settings->GetFloat("render.meshDetail", 0.f);
    so.quality.adaptive = run.settings->GetInt("render.adaptive", -1);
    so.quality.pixelRatio = run.settings->GetFloat("render.pixelRatio", 0.f);
    rc = eng::sdl::RunSdlApp(world, opts.mode == app::Mode::Window ? nullptr : &run.script, so, error);
    if (rc != 0) std::cerr << "brawlyard: " << error << "\n";
#endif
  }
  return rc;
}

// The state file, then what went wrong on the way out: a log line not written (2), the last save
// not on disk (3); else the run's own exit code.
int Finish(eng::World& world, const app::Options& opts, const Run& run, int rc) {
  if (!opts.stateOut.empty()) {
    std::ofstream out(opts.stateOut, std::ios::trunc);
    out << game::StateJson(world) << "\n";
    out.close();  // a full disk shows only when the bytes go out
    if (out.fail()) return BadInput("--state-out: " + eng::Echo(opts.stateOut) + " could not be written");
  }
  if (run.logFailed) return BadInput("--log: " + eng::Echo(opts.logFile) + " could not be written");
  if (rc == 0 && run.store->LastSaveFailed()) {
    std::cerr << "brawlyard: the last save failed; this run's progress is not on disk\n";
    return 3;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options opts;
  if (Exit stop = ReadCommandLine(argc, argv, opts)) return *stop;
  if (Exit stop = UseDataRoot(opts)) return *stop;
  const int sceneIndex = game::FindScene(opts.scene);
  if (sceneIndex < 0) return BadInput("--scene: no scene '" + eng::Excerpt(opts.scene) + "'");
  if (opts.mode == app::Mode::Save) return RunSaveCommand(opts);

  Run run;
  if (Exit stop = ReadSettingsAndScript(opts, run)) return *stop;
  if (Exit stop = OpenStore(opts, run)) return *stop;
  if (Exit stop = OpenOutputs(opts, run)) return *stop;
  eng::World world(MakeServices(opts, run));
  SendLogLines(world, opts, run);
  std::shared_ptr<eng::WebClient> web = InstallGame(world, opts, run, sceneIndex);
  const int rc = Play(world, opts, run);
  web->Shutdown();
  return Finish(world, opts, run, rc);
}
