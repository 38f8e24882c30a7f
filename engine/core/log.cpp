#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace rf::log {
namespace {
// Where lines go is one setting of the process (its stderr, the tool's filter), so the
// sink is shared; the lock keeps lines from games on several threads whole and in order.
struct SinkSlot {
  std::mutex lock;
  Sink sink;
};

SinkSlot& slot() {
  static SinkSlot s;
  return s;
}
}  // namespace

void write(Kind kind, std::string_view line) {
  SinkSlot& s = slot();
  std::lock_guard guard(s.lock);
  if (s.sink) {
    s.sink(kind, line);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", kind == Kind::Error ? "error: " : "", static_cast<int>(line.size()), line.data());
}

void setSink(Sink s) {
  SinkSlot& sl = slot();
  std::lock_guard guard(sl.lock);
  sl.sink = std::move(s);
}

}  // namespace rf::log
