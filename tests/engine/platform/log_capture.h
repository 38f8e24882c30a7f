#pragma once
// Collects the log lines written while it lives.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace rf::testing {

class LogCapture {
 public:
  LogCapture() {
    log::setSink([this](log::Kind k, std::string_view line) { lines_.emplace_back(k, line); });
  }
  ~LogCapture() { log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  int errors() const {
    int n = 0;
    for (const auto& l : lines_) n += l.first == log::Kind::Error;
    return n;
  }
  size_t count() const { return lines_.size(); }
  /// The text of every line, joined by newlines (for failure messages and searches).
  std::string text() const {
    std::string all;
    for (const auto& l : lines_) all += l.second + "\n";
    return all;
  }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::pair<log::Kind, std::string>> lines_;
};

}  // namespace rf::testing
