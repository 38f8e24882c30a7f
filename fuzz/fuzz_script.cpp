// The window's script language, with the window's key names.
#include <cstdlib>

#include "app/script_runner.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<rf::script::Command> commands;
  rf::script::ParseError error;
  auto known = [](std::string_view k) { return k == "escape" || k == "space" || k == "l"; };
  if (!rf::script::parseScript(rf::fuzz::text(data, size), commands, error, known) && error.message.empty())
    std::abort();  // a refused script always says why
  // What is echoed back stays short whatever the line held.
  if (error.message.size() > 400) std::abort();
  return 0;
}
