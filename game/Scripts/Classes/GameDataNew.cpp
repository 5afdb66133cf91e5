/*
 * Holds the allowed range of the record's numbers in one table and applies it in two ways:
 * reporting the first value outside, or moving values outside to the nearest end. Both walk the
 * table in order through the same visitor, which takes a list entry by entry, and both word their
 * lines alike. soundOn and lastLogin have no row, so neither function looks at them.
 */
#include "Classes/GameDataNew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/DateTime.h"

namespace {

constexpr double kMaxLevel = 1'000'000;  // far beyond play, far from int overflow in level + 1
constexpr double kMaxAmount = std::numeric_limits<double>::max();
// A float timer above 2^17 s no longer changes by a frame of 1/144 s; a day stays well below that.
constexpr double kMaxTimer = 86'400;

using R = GameDataNew;
const std::array<GameDataRange, 19> kRanges{{
    {"speedLevel", &R::speedLevel, 1, kMaxLevel},
    {"monsterLevel", &R::monsterLevel, 1, kMaxLevel},
    {"incomeLevel", &R::incomeLevel, 1, kMaxLevel},
    {"gold", &R::gold, 0, kMaxAmount},
    {"nextEXP", &R::nextEXP, 0, kMaxAmount},
    {"currentEXP", &R::currentEXP, 0, kMaxAmount},
    {"level", &R::level, 1, kMaxLevel},
    {"reward", &R::reward, 0, kMaxAmount},
    {"nextSpeedPrice", &R::nextSpeedPrice, 0, kMaxAmount},
    {"nextMonsterPrice", &R::nextMonsterPrice, 0, kMaxAmount},
    {"nextIncomePrice", &R::nextIncomePrice, 0, kMaxAmount},
    {"currentBattle", &R::currentBattle, 1, kMaxLevel},
    {"newReward", &R::newReward, 0, kMaxAmount},
    {"highestMonsterLevel", &R::highestMonsterLevel, 1, kMaxLevel},
    {"monstersOnField", &R::monstersOnField, 0, kMaxLevel},  // 0 is an empty platform
    // Counts down while above 0, so it may end up to one frame (at most 1 s) below it.
    {"timeToMiniGame", &R::timeToMiniGame, -1, kMaxTimer},
    {"mergeTimer", &R::mergeTimer, 0, kMaxTimer},
    {"speedTimer", &R::speedTimer, 0, kMaxTimer},
    {"freespinTimer", &R::freespinTimer, 0, kMaxTimer},
}};

std::string Number(double v) {
  char buf[32];
  // 17 significant digits tell any two doubles apart, and the longest such text,
  // "-1.7976931348623157e+308", fits the buffer.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Describe(const GameDataRange& range, double value) {
  return std::string("member '") + range.name + "' is " + Number(value) + ", outside " + Number(range.low) +
         ".." + Number(range.high);
}

// Calls visit(value, where) for each number the range covers; where names a list entry.
template <class Visit>
void ForEachNumber(GameDataNew& record, const GameDataRange& range, Visit visit) {
  std::visit(
      [&](auto member) {
        // A reference into the record, so a visitor that takes its value by reference can change
        // it in place.
        auto& field = record.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::vector<int>>) {
          for (size_t i = 0; i < field.size(); ++i) visit(field[i], "[" + std::to_string(i) + "]");
        } else {
          visit(field, std::string());
        }
      },
      range.member);
}

}  // namespace

std::span<const GameDataRange> GameDataRanges() {
  return kRanges;
}

std::optional<std::string> OutOfRange(const GameDataNew& record) {
  // ForEachNumber needs a record it may write to, so the check walks a copy.
  GameDataNew copy = record;
  std::optional<std::string> line;
  for (const GameDataRange& range : GameDataRanges()) {
    ForEachNumber(copy, range, [&](auto value, const std::string& where) {
      const double v = static_cast<double>(value);
      // Asked as "not inside" because NaN fails both comparisons and must count as outside. The
      // test of line keeps the first bad entry of a list.
      if (!line && !(v >= range.low && v <= range.high)) {
        line = Describe(range, v);
        // The index goes before the closing quote: "member 'monstersOnField[3]' is -1, outside
        // 0..1000000".
        if (!where.empty()) line->insert(line->find("' is"), where);
      }
    });
    if (line) break;
  }
  return line;
}

std::vector<std::string> ClampToRanges(GameDataNew& record) {
  std::vector<std::string> lines;
  for (const GameDataRange& range : GameDataRanges()) {
    ForEachNumber(record, range, [&](auto& value, const std::string& where) {
      using T = std::decay_t<decltype(value)>;
      const double v = static_cast<double>(value);
      if (v >= range.low && v <= range.high) return;
      std::string line = Describe(range, v);
      if (!where.empty()) line.insert(line.find("' is"), where);
      // NaN needs its own case: std::clamp would hand it back unchanged, and casting it to int is
      // undefined. The ends of the int and float rows are whole numbers those types hold exactly,
      // so a moved value passes the next check.
      value = static_cast<T>(std::isnan(v) ? range.low : std::clamp(v, range.low, range.high));
      lines.push_back(line + "; kept at " + Number(static_cast<double>(value)));
    });
  }
  return lines;
}
