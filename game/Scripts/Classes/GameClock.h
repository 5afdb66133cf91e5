#pragma once
// The one clock that time away and the free spin count from: the latest date and time the game has
// seen, kept in the store ("LatestSeen"). A device clock set back never counts the same hours or
// the same day twice: time away runs from the later of the last save and the latest time seen, and
// a free spin needs a day newer than the last spin's.
#include <optional>
#include <string>

#include "app/DateTime.h"

namespace eng {
class Store;
}

class GameClock {
 public:
  static inline const std::string kLatestKey = "LatestSeen";

  // The latest time stored, or nothing (none yet, or a text that does not read).
  static std::optional<eng::DateTime> Stored(const eng::Store& store);
  // The later of the stored latest time and now; stores now when it is later (the next commit
  // carries it).
  static eng::DateTime See(eng::Store& store, eng::DateTime now);
  // The later of the stored latest time and now, storing nothing.
  static eng::DateTime Latest(const eng::Store& store, eng::DateTime now);
  // Seconds from the later of lastLogin and `latest` (the latest time seen before this run) to now;
  // 0 when now is not later, or when lastLogin does not read and nothing was seen.
  static double SecondsAway(const std::string& lastLogin, std::optional<eng::DateTime> latest,
                            eng::DateTime now);
  // How a stored lastLogin reads against now: a time not after now (kept in `at`), a time after now
  // (the clock was set back) or no date at all. Only the first counts time away from itself.
  enum class Login { Past, Future, Unreadable };
  static Login ReadLogin(const std::string& lastLogin, eng::DateTime now, eng::DateTime* at = nullptr);
  // The day of the latest time seen or now, whichever is later: the day a free spin is counted on.
  static int Today(const eng::Store& store, eng::DateTime now);
  // Whole days since 1970-01-01 (UTC, as every date the game keeps).
  static int Day(eng::DateTime t);
};
