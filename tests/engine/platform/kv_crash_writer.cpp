// Writes keys into a store as fast as it can and reports each one on stdout only after
// the call that wrote it has returned. Runs until killed.
//   "K <i>"  setInt("k<i>", i) returned
//   "F <i>"  setFloat("f<i>", i + 0.5) returned
//   "T <i>"  a transaction writing "t<i>a" (int i) and "t<i>b" (string "<i>") committed

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/platform/key_value_store.h"

namespace {

void report(char kind, long i) {
  char line[32];
  int n = std::snprintf(line, sizeof line, "%c %ld\n", kind, i);
  // Straight to the pipe: nothing reported may sit in a buffer that dies with us.
  for (const char* p = line; n > 0;) {
    ssize_t w = ::write(STDOUT_FILENO, p, static_cast<size_t>(n));
    if (w <= 0) _exit(3);
    p += w;
    n -= static_cast<int>(w);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_crash_writer <store file>\n");
    return 2;
  }
  rf::KeyValueStore store(argv[1]);
  if (!store.isPersistent()) return 1;
  for (long i = 0;; ++i) {
    std::string n = std::to_string(i);
    switch (i % 3) {
      case 0:
        store.setInt("k" + n, static_cast<int32_t>(i));
        report('K', i);
        break;
      case 1:
        store.setFloat("f" + n, static_cast<float>(i) + 0.5f);
        report('F', i);
        break;
      default: {
        rf::KeyValueStore::Transaction t(store);
        store.setInt("t" + n + "a", static_cast<int32_t>(i));
        store.setString("t" + n + "b", n);
        if (t.commit()) report('T', i);
        break;
      }
    }
  }
}
