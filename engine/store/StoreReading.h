#pragma once
// One key's value read from the store and kept until the store changes: a per-frame reader asks the
// store's change counter, which is cheap, in place of a lookup by key. Change counts of two stores
// never meet, so one reading may follow whichever store it is handed.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "store/Store.h"

namespace eng {

class StoreReading {
 public:
  explicit StoreReading(std::string key) : key_(std::move(key)) {}

  // store.GetInt(key, def).
  int Int(const Store& store, int def = 0) {
    if (!Fresh(store, Kind::Int) || def != def_) {
      int_ = store.GetInt(key_, def);
      def_ = def;
    }
    return int_;
  }
  // store.HasKey(key).
  bool Has(const Store& store) {
    if (!Fresh(store, Kind::Has)) has_ = store.HasKey(key_);
    return has_;
  }
  // The key's value as a float when the key is there (store.HasKey then store.GetFloat).
  std::optional<float> Float(const Store& store) {
    if (!Fresh(store, Kind::Float))
      float_ = store.HasKey(key_) ? std::optional<float>(store.GetFloat(key_, 0.f)) : std::nullopt;
    return float_;
  }

 private:
  enum class Kind { None, Int, Float, Has };
  // Whether the kept answer of this kind still holds; marks it as holding from now on.
  bool Fresh(const Store& store, Kind kind) {
    const std::uint64_t now = store.ChangeCount();
    const bool fresh = kind_ == kind && seen_ == now;
    kind_ = kind;
    seen_ = now;
    return fresh;
  }

  std::string key_;
  Kind kind_ = Kind::None;
  std::uint64_t seen_ = 0;
  int def_ = 0;
  int int_ = 0;
  bool has_ = false;
  std::optional<float> float_;
};

}  // namespace eng
