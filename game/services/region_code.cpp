/*
 * Looks up the player's country code over HTTP and stores it. start() sends the request only if
 * its checks pass, update() or finish() collects the answer, and take() stores it once it parses.
 * Failures are only logged, and the stored code stays empty.
 */
#include "game/services/region_code.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

// The ranges are spelled out so that the locale plays no part and bytes above 127 are simply
// refused.
bool asciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

RegionCode::RegionCode(PlayerPersistentData& player, std::string url, double timeoutSeconds)
    : player_(player), url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

// Trimming only moves the view's ends; a string is made for a good answer alone. "US" with a line
// break gives "US", "USA" gives nothing, and lower case stays as it came.
std::optional<std::string> RegionCode::parseCode(std::string_view body) {
  while (!body.empty() && space(body.front())) body.remove_prefix(1);
  while (!body.empty() && space(body.back())) body.remove_suffix(1);
  if (body.size() != 2 || !asciiLetter(body[0]) || !asciiLetter(body[1])) return std::nullopt;
  return std::string(body);
}

bool RegionCode::start() {
  if (!player_.CountryCode().empty()) {
    log::info("region: country code known; no lookup");
    return false;
  }
  if (url_.empty()) {
    log::info("region: no lookup address in the settings; no lookup");
    return false;
  }
  std::string why;
  if (!httpUrlAllowed(url_, &why)) {
    log::error("region: lookup address refused ({}); no lookup", why);
    return false;
  }
  log::info("region: looking up the country code");
  pending_ = startHttpGet({url_, timeoutSeconds_, kMaxBodyBytes});
  return true;
}

void RegionCode::update(float) {
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() empties the future, so pending() turns false and one answer is taken only once.
  take(pending_.get());
}

void RegionCode::finish() {
  if (pending_.valid()) take(pending_.get());
}

void RegionCode::take(const HttpResponse& r) {
  // This covers requests that got no usable answer and carry an error text; the next test covers
  // answers with a bad HTTP code.
  if (r.status != HttpResponse::Status::Ok) {
    log::info("region: lookup failed ({}); tried again at the next start", r.error);
    return;
  }
  if (!r.success()) {
    log::info("region: lookup answered {}; tried again at the next start", r.code);
    return;
  }
  std::optional<std::string> code = parseCode(r.body);
  if (!code) {
    log::info("region: the answer is not a country code; tried again at the next start");
    return;
  }
  player_.setCountryCode(*code);
  log::info("region: country code {} stored", *code);
}

}  // namespace rf
