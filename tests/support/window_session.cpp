#include "tests/support/window_session.h"

#include <fstream>

#include "engine/platform/key_value_store.h"

namespace rf::testing {

namespace fs = std::filesystem;

void noStartupAd(const fs::path& dataDir) {
  const fs::path settings = dataDir / "settings.json";
  if (fs::exists(settings)) return;
  fs::create_directories(dataDir);
  std::ofstream(settings) << R"({"ads": {"appOpenFill": false}})";
}

void loginRewardTakenToday(const fs::path& dataDir) {
  fs::create_directories(dataDir);
  // The game's store file and the calendar's keys for 2024-06-10 (day 0 of the week row).
  KeyValueStore store(dataDir / "prefs.db");
  if (!store.getString("ZOR_DailyProcessed", "").empty()) return;
  store.setString("DailyReward", "2024:6:10:0");
  store.setString("ZOR_DailyProcessed", "2024:6:10:0:2");
}

}  // namespace rf::testing
