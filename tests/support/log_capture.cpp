/*
 * Installs a log sink that stores each line with its kind, and error lines again in their own
 * list. The sink captures `this`, so the destructor replaces it with an empty one.
 */
#include "tests/support/log_capture.h"

namespace rf::testing {

LogCapture::LogCapture() {
  log::setSink([this](log::Kind k, std::string_view line) {
    lines_.emplace_back(k, line);
    if (k == log::Kind::Error) errorLines_.emplace_back(line);
  });
}

LogCapture::~LogCapture() { log::setSink({}); }

int LogCapture::count(std::string_view part) const {
  int n = 0;
  // A line counts once, however often it contains `part`.
  for (const auto& l : lines_)
    if (l.second.find(part) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::text() const {
  std::string all;
  for (const auto& l : lines_) all += l.second + "\n";
  return all;
}

void LogCapture::clear() {
  lines_.clear();
  errorLines_.clear();
}

}  // namespace rf::testing
