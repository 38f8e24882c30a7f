/*
 * Checks remote settings entry by entry and passes the good ones on. Numbers go into the player's
 * stored data, while the two addresses stay in this object for the promotion to read. A refused
 * entry changes nothing but the count and the log, and the rest are still applied.
 */
#include "game/services/remote_config.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/services/url_opener.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

/// A value as JSON text for a log line or an answer; text that is not UTF-8 (a provider may
/// hand over raw bytes) shows replacement characters instead of throwing.
std::string shown(const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

std::optional<int64_t> RemoteConfig::wholeNumber(const nlohmann::json& v, int64_t lo, int64_t hi) {
  int64_t n = 0;
  if (v.is_number_integer()) {
    n = v.get<int64_t>();
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The whole text must be the number: "60" passes, while "60s" stops early and " 60" or "+60"
    // fails at once. Text too large for 64 bits sets an error instead of wrapping.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

bool RemoteConfig::httpsAddress(std::string_view url) { return httpsOnlyUrl(url); }

int RemoteConfig::apply(const nlohmann::json& entries) {
  // Anything but an object leaves the entries of an earlier call in place.
  if (!entries.is_object()) return 0;
  // The copy is taken before any check, so GetConfig also answers with refused and unknown entries
  // as they came.
  entries_ = entries;
  int refused = 0;
  auto refuse = [&](const char* name, const nlohmann::json& v) {
    ++refused;
    log::error("remote config: \"{}\" = {} is not valid; the stored value stays", name, shown(v));
  };
  // An absent entry and a refused one both give nullopt, but only the refused one is counted.
  auto number = [&](const char* name, int64_t lo, int64_t hi) -> std::optional<int64_t> {
    auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    std::optional<int64_t> n = wholeNumber(*it, lo, hi);
    if (!n) refuse(name, *it);
    return n;
  };
  auto address = [&](const char* name, std::string& out) {
    auto it = entries.find(name);
    if (it == entries.end()) return;
    if (it->is_string() && httpsAddress(it->get<std::string>()))
      out = it->get<std::string>();
    else
      refuse(name, *it);
  };
  // The test asks whether there is a number, not whether it is nonzero, so 0 is stored too.
  if (auto n = number("game_rate_type", 0, 1)) player_.set(keys::RateType, static_cast<int32_t>(*n));
  // Checked once though it feeds two keys, so a bad value counts as one refusal and the two keys
  // can't drift apart here.
  std::optional<int64_t> gap = number("game_time_show_ad", 0, 3600);
  address("crosspromotion_url_game", crossPromotionUrl_);
  address("image_url_game", imageUrl_);
  if (gap) {
    player_.set(keys::TimeShowAds, static_cast<float>(*gap));
    player_.set(keys::LevelPlay_TimeShowAds, static_cast<float>(*gap));
  }
  if (auto n = number("buy_map", 0, 1000000)) player_.set(keys::buy_map, static_cast<int32_t>(*n));
  log::info("remote config: {} entries read, {} refused", entries.size(), refused);
  return refused;
}

std::string RemoteConfig::GetConfig(std::string_view name) const {
  auto it = entries_.find(std::string(name));
  if (it == entries_.end()) return {};
  // Strings are returned bare, since dumping them would add quotes; a number 60 becomes the text
  // "60".
  return it->is_string() ? it->get<std::string>() : shown(*it);
}

}  // namespace rf
