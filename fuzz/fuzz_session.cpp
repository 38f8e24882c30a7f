// The window's session file.
#include "app/session_file.h"
#include "fuzz/fuzz_support.h"

// The level read is dropped, so an input fails only by crashing the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)rf::readSessionLevel(rf::fuzz::text(data, size));
  return 0;
}
