// Language packs: any bytes as every one of the six packs.
#include "engine/core/engine.h"
#include "engine/platform/device_language.h"
#include "fuzz/fuzz_support.h"
#include "game/gameplay/game_flow_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  // Never destroyed: it must outlive nothing that ends at exit.
  static rf::Engine& engine = *new rf::Engine;
  rf::GameFlowData catalogue(engine, rf::DeviceLanguage(rf::SystemLanguage::German));
  const std::string pack(rf::fuzz::text(data, size));
  for (std::string* p : {&catalogue.langEngPack, &catalogue.langRusPack, &catalogue.langGerPack, &catalogue.langSpnPack,
                         &catalogue.langItaPack, &catalogue.langChiPack})
    *p = pack;
  catalogue.LoadLanguagleFile();
  (void)catalogue.text("score");
  (void)catalogue.text("");
  return 0;
}
