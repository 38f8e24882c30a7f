#pragma once
// Data folders for scripted window runs: a fresh game opens on the menu with things over
// it (the start-up ad, the login calendar); a script that means to tap the menu at once
// starts from a folder where neither comes.

#include <filesystem>

namespace rf::testing {

/// The day every scripted window run lives on (pass it as the window's `--clock`).
inline constexpr const char* kWindowClock = "2024-06-10T09:30:00";

/// Settings whose start-up ad finds no fill, unless the test wrote settings of its own.
void noStartupAd(const std::filesystem::path& dataDir);
/// The store of a player who already took the login reward of `kWindowClock`'s day.
void loginRewardTakenToday(const std::filesystem::path& dataDir);
/// Both: the menu is free to tap from its first frame.
inline void quietMenu(const std::filesystem::path& dataDir) {
  noStartupAd(dataDir);
  loginRewardTakenToday(dataDir);
}

}  // namespace rf::testing
