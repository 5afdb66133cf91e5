/*
 * Appends each line to a bounded queue, dropping the oldest lines first, then passes it to the
 * sinks in the order they were added.
 */
#include "app/Log.h"

#include <algorithm>

namespace eng {

void Log::Write(LogLevel level, std::string_view line) {
  lines_.emplace_back(line);
  while (lines_.size() > capacity_) lines_.pop_front();
  for (auto& sink : sinks_) sink(level, lines_.back());
}

bool Log::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Log::Count(std::string_view line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace eng
