#pragma once
// Collects the log lines written while it lives (and keeps them off the console).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace rf::testing {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// How many error lines.
  int errors() const { return static_cast<int>(errorLines_.size()); }
  const std::vector<std::string>& errorLines() const { return errorLines_; }
  /// How many lines of any kind.
  size_t count() const { return lines_.size(); }
  /// How many lines contain `part`.
  int count(std::string_view part) const;
  /// The text of every line, joined by newlines (for failure messages and searches).
  std::string text() const;
  void clear();

 private:
  std::vector<std::pair<log::Kind, std::string>> lines_;
  std::vector<std::string> errorLines_;
};

}  // namespace rf::testing
