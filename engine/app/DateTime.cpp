/*
 * Converts between second-resolution UTC time points and calendar fields with the chrono calendar
 * types. Formatting and the day count split a time at midnight with floor, so instants before 1970
 * still fall on the right day. Parsing checks length, separators and ranges before it builds a
 * time; building from parts checks nothing.
 */
#include "app/DateTime.h"

#include <cstdio>

namespace eng {

using namespace std::chrono;

DateTime SystemClock::Now() const {
  return floor<seconds>(system_clock::now());
}

std::string FormatDateTime(DateTime t) {
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  if (text.size() != 19) return std::nullopt;
  int y, mo, d, h, mi, s;
  char tail;
  const std::string str(text);
  // The trailing %c must find nothing: "2024-01-02 03:04:5x" is 19 characters long but gives seven
  // conversions and is refused.
  if (std::sscanf(str.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  if (str[4] != '-' || str[7] != '-' || str[10] != ' ' || str[13] != ':' || str[16] != ':')
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses days the month lacks, such as 2023-02-29.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return DateTime{sys_days{ymd}} + hours{h} + minutes{mi} + seconds{s};
}

DateTime MakeDateTime(int y, int mo, int d, int h, int mi, int s) {
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  return DateTime{sys_days{ymd}} + hours{h} + minutes{mi} + seconds{s};
}

int DayOfYear(DateTime t) {
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const sys_days jan1{ymd.year() / January / 1};
  // 1 January gives 0 + 1; 31 December of a leap year gives 365 + 1.
  return static_cast<int>((day - jan1).count()) + 1;
}

}  // namespace eng
