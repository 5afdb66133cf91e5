/*
 * Keeps the latest time seen in the store and uses it as a lower limit for the present, so a
 * device clock set back does not move the game's day back. See is the one that writes it; the
 * other methods only read or calculate.
 */
#include "Classes/GameClock.h"

#include <algorithm>
#include <chrono>

#include "store/Store.h"

std::optional<eng::DateTime> GameClock::Stored(const eng::Store& store) {
  if (!store.HasKey(kLatestKey)) return std::nullopt;
  return eng::ParseDateTime(store.GetString(kLatestKey));
}

eng::DateTime GameClock::Latest(const eng::Store& store, eng::DateTime now) {
  const std::optional<eng::DateTime> stored = Stored(store);
  return stored ? std::max(*stored, now) : now;
}

eng::DateTime GameClock::See(eng::Store& store, eng::DateTime now) {
  const std::optional<eng::DateTime> stored = Stored(store);
  // The store is written only when time has moved past the kept value.
  if (stored && *stored >= now) return *stored;
  store.SetString(kLatestKey, eng::FormatDateTime(now));
  return now;
}

double GameClock::SecondsAway(const std::string& lastLogin, std::optional<eng::DateTime> latest,
                              eng::DateTime now) {
  std::optional<eng::DateTime> since = eng::ParseDateTime(lastLogin);
  // Counts from the later of the two times, and gives 0 rather than a negative span.
  if (latest && (!since || *latest > *since)) since = latest;
  if (!since || *since >= now) return 0;
  return static_cast<double>((now - *since).count());
}

GameClock::Login GameClock::ReadLogin(const std::string& lastLogin, eng::DateTime now, eng::DateTime* at) {
  const std::optional<eng::DateTime> parsed = eng::ParseDateTime(lastLogin);
  if (!parsed) return Login::Unreadable;
  if (*parsed > now) return Login::Future;
  if (at) *at = *parsed;
  return Login::Past;
}

int GameClock::Today(const eng::Store& store, eng::DateTime now) {
  return Day(Latest(store, now));
}

int GameClock::Day(eng::DateTime t) {
  // floor rounds down before the epoch too: an hour before it is day -1, not 0.
  return static_cast<int>(std::chrono::floor<std::chrono::days>(t).time_since_epoch().count());
}
