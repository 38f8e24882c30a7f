#pragma once
// Remote configuration: the values a live service would send, read from the settings'
// "remoteConfig" member on the desktop. Each known entry is validated before it is applied;
// a bad one keeps the stored value (the default, or an earlier run's) and logs one line.
//
//   game_rate_type           0 or 1            -> "RateType"
//   game_time_show_ad        0 to 3600 seconds -> "TimeShowAds", "LevelPlay_TimeShowAds"
//   crosspromotion_url_game  https address     -> the cross-promotion's click address
//   image_url_game           https address     -> the cross-promotion's image
//   buy_map                  0 to 1000000      -> "buy_map"
// Numbers may come as JSON numbers or as decimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rf {

class PlayerPersistentData;

class RemoteConfig {
 public:
  /// `player` must outlive the configuration.
  explicit RemoteConfig(PlayerPersistentData& player) : player_(player) {}

  /// Applies `entries` (an object) in the order above; answers how many were refused.
  int apply(const nlohmann::json& entries);
  /// The text of an entry, empty when there is none.
  std::string GetConfig(std::string_view name) const;

  const std::string& crossPromotionUrl() const { return crossPromotionUrl_; }
  const std::string& imageUrl() const { return imageUrl_; }

  /// A whole number in [lo, hi] from a JSON integer or decimal text.
  static std::optional<int64_t> wholeNumber(const nlohmann::json& v, int64_t lo, int64_t hi);
  /// An https address (no other scheme, no spaces).
  static bool httpsAddress(std::string_view url);

 private:
  PlayerPersistentData& player_;
  nlohmann::json entries_ = nlohmann::json::object();
  std::string crossPromotionUrl_, imageUrl_;
};

}  // namespace rf
