// The region lookup's answer: any bytes as the body of a 2xx answer. Only two ASCII
// letters, once the surrounding blanks are trimmed, are taken as a country code.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/services/region_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  const std::string_view body = rf::fuzz::text(data, size);
  std::optional<std::string> code = rf::RegionCode::parseCode(body);
  if (!code) return 0;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (code->size() != 2 || !letter((*code)[0]) || !letter((*code)[1])) std::abort();
  if (body.find(*code) == std::string_view::npos) std::abort();
  // What was taken reads back as itself.
  if (rf::RegionCode::parseCode(*code) != code) std::abort();
  return 0;
}
