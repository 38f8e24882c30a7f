// Content files: any bytes as a template file, read the way start-up reads content.
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/template_library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  const nlohmann::json j = nlohmann::json::parse(rf::fuzz::text(data, size), nullptr, false);
  if (j.is_discarded()) return 0;
  auto engine = rf::fuzz::registeredEngine();
  engine->templates().load(j, "fuzz.json");
  return 0;
}
