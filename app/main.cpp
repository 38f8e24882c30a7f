#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rf::ParseResult parsed = rf::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ragfall: %s\n%s", parsed.error.c_str(), rf::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", rf::usage().c_str());
    return 0;
  }
  std::fprintf(stderr, "ragfall: nothing to run yet\n");
  return 2;
}
