#pragma once
// The engine log. Every line is kept (up to a bound) so tests can read what happened, and goes to
// the sinks (stderr, a log file) that the app attaches.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
  void Write(LogLevel level, std::string_view line);

  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  const std::deque<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view line) const;
  int Count(std::string_view line) const;
  void Clear() { lines_.clear(); }
  void SetCapacity(size_t n) { capacity_ = n; }

 private:
  std::deque<std::string> lines_;
  std::vector<Sink> sinks_;
  size_t capacity_ = 20000;
};

}  // namespace eng
