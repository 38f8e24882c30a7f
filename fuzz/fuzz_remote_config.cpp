// Remote configuration: any bytes read as the "remoteConfig" object (anything that is not
// an object is wrapped as the value of every known entry). Whatever is refused, the
// stored values stay inside their ranges and the addresses kept are https ones.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "fuzz/fuzz_support.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"
#include "game/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  static const std::filesystem::path folderPath = rf::fuzz::tempFolder("remote");
  static rf::DataFolder folder(folderPath);
  nlohmann::json entries = nlohmann::json::parse(rf::fuzz::text(data, size), nullptr, false);
  if (entries.is_discarded()) entries = std::string(rf::fuzz::text(data, size));
  if (!entries.is_object()) {
    nlohmann::json v = entries;
    entries = nlohmann::json::object();
    for (const char* name :
         {"game_rate_type", "game_time_show_ad", "crosspromotion_url_game", "image_url_game", "buy_map"})
      entries[name] = v;
  }

  rf::KeyValueStore store;
  rf::PlayerPersistentData player(store, folder);
  rf::RemoteConfig config(player);
  const int refused = config.apply(entries);
  if (refused < 0 || refused > 5) std::abort();
  const int32_t rate = player.get(rf::keys::RateType);
  const float gap = player.get(rf::keys::TimeShowAds);
  const int32_t buyMap = player.get(rf::keys::buy_map);
  if (rate < 0 || rate > 1 || gap < 0 || gap > 3600 || buyMap < 0 || buyMap > 1000000) std::abort();
  if (gap != player.get(rf::keys::LevelPlay_TimeShowAds)) std::abort();
  for (const std::string* url : {&config.crossPromotionUrl(), &config.imageUrl()})
    if (!url->empty() && !rf::RemoteConfig::httpsAddress(*url)) std::abort();
  for (const auto& [name, value] : entries.items()) (void)config.GetConfig(name);
  // Applying the same entries again refuses the same ones.
  if (config.apply(entries) != refused) std::abort();
  return 0;
}
