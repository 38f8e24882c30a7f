// Values read back from the store: any bytes stored under the keys whose text the player
// record parses, and any value read back as another type than it was written with.
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "fuzz/fuzz_support.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  static const std::filesystem::path folderPath = rf::fuzz::tempFolder("store");
  static rf::DataFolder folder(folderPath);
  if (size < 1) return 0;
  // One byte makes both choices: how % 3 picks the key and (how / 3) % 3 the type written. A byte
  // of 5 gives 2 and 1, an int under DailyReward.
  const uint8_t how = data[0];
  const std::string value(rf::fuzz::text(data + 1, size - 1));

  // The store is new for each input, so no value carries over from the one before; only the folder
  // is shared.
  rf::KeyValueStore store;
  rf::PlayerPersistentData record(store, folder);
  const char* key = nullptr;
  switch (how % 3) {
    case 0: key = rf::keys::ShopItemOwned.name.data(); break;
    case 1: key = rf::keys::BestScore.name.data(); break;
    default: key = rf::keys::DailyReward.name.data(); break;
  }
  switch ((how / 3) % 3) {
    case 0: store.setString(key, value); break;
    case 1: {
      int32_t i = 0;
      // Copies at most four bytes. A shorter value leaves the remaining bytes zero, and an empty
      // one leaves i at 0.
      std::memcpy(&i, value.data(), std::min(value.size(), sizeof i));
      store.setInt(key, i);
      break;
    }
    default: {
      float f = 0;
      // Raw bytes can form a NaN or an infinity, which the reads below then meet.
      std::memcpy(&f, value.data(), std::min(value.size(), sizeof f));
      store.setFloat(key, f);
      break;
    }
  }
  (void)store.getInt(key);
  (void)store.getFloat(key);
  (void)store.getString(key);
  (void)record.listShopItemOwned();
  (void)record.hasShopItem("DOLL3", 3);
  (void)record.BestScore();
  for (int level : {0, 3, -1}) (void)record.getBestScore(level);
  // Comes after the score reads, so they meet the raw input before this update can change it.
  record.setBestScore(2, 1234);
  (void)record.dailyRewardRecord();
  return 0;
}
