#pragma once
// Date and time from an injectable clock, with a text form that parses back.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using DateTime = std::chrono::sys_seconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The device's clock.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// A clock tests set and move by hand.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime t) : now_(t) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime t) { now_ = t; }
  void Advance(std::chrono::seconds s) { now_ += s; }

 private:
  DateTime now_;
};

// Text form "YYYY-MM-DD HH:MM:SS" (UTC, so a time zone change never moves the past).
std::string FormatDateTime(DateTime t);
std::optional<DateTime> ParseDateTime(std::string_view text);
// A fixed instant from its parts (UTC); for tests and defaults.
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Day of the year, 1..366.
int DayOfYear(DateTime t);

}  // namespace eng
