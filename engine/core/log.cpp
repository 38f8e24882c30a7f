#include "engine/core/log.h"

#include <cstdio>

namespace rf::log {
namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void write(Kind kind, std::string_view line) {
  if (auto& s = sink()) {
    s(kind, line);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", kind == Kind::Error ? "error: " : "", static_cast<int>(line.size()),
               line.data());
}

void setSink(Sink s) { sink() = std::move(s); }

}  // namespace rf::log
