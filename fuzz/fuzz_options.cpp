// The command line: the input is the arguments, separated by NUL bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (char c : rf::fuzz::text(data, size)) {
    if (c == '\0')
      args.emplace_back();
    else
      args.back() += c;
  }
  const rf::ParseResult r = rf::parseOptions(args);
  if (r.error.size() > 400) std::abort();  // echoed input is cut short
  if (r.error.empty() && r.options.power && !(*r.options.power >= 0 && *r.options.power <= 1)) std::abort();
  return 0;
}
