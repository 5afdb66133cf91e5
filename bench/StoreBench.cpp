#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/Store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary folder, removed when done.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "brawlyard-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    store_ = eng::Store::Open((dir_ / "prefs.sqlite").string());
  }
  ~TempStore() {
    store_.reset();
    fs::remove_all(dir_);
  }
  eng::Store& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<eng::Store> store_;
};

// One 1 KB string upsert committed to disk (WAL, synchronous FULL). The value changes every iteration,
// since SQLite skips writing bytes equal to those stored.
void BM_StoreSet1KBAndSave(benchmark::State& state) {
  TempStore temp;
  eng::Store& store = *temp;
  int n = 0;
  for (auto _ : state) {
    std::string value = std::to_string(n);
    value.resize(1024, static_cast<char>('a' + n % 26));
    ++n;
    store.SetString("gameData", value);
    store.Save();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_StoreSet1KBAndSave)->Unit(benchmark::kMicrosecond);

// Reads from memory: a 1 KB string (copied out) and an int, among a few dozen keys.
void BM_StoreGet(benchmark::State& state) {
  TempStore temp;
  eng::Store& store = *temp;
  for (int i = 0; i < 40; ++i) store.SetInt("key" + std::to_string(i), i);
  store.SetString("gameData", std::string(1024, 'x'));
  store.Save();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetString("gameData"));
    benchmark::DoNotOptimize(store.GetInt("key17"));
  }
}
BENCHMARK(BM_StoreGet);

}  // namespace
