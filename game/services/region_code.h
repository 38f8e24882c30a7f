#pragma once
// Fills the player's country code once, from a service that maps the caller's network
// address to a country and answers with two letters. The request runs off the frame loop;
// the answer is taken on the frame after it arrived. Only a 2xx answer whose trimmed body is
// two ASCII letters is stored; anything else leaves the code empty, so the lookup runs
// again at the next start. No address set: no request.

#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/platform/http_get.h"

namespace rf {

class PlayerPersistentData;

class RegionCode : public System {
 public:
  /// The longest answer read; a country code needs three bytes.
  static constexpr size_t kMaxBodyBytes = 64;

  /// `player` must outlive the lookup.
  RegionCode(PlayerPersistentData& player, std::string url, double timeoutSeconds = 5);

  /// Sends the request when no code is stored and an address is set; answers whether it did.
  bool start();
  /// Takes the answer once it has arrived.
  void update(float realDeltaSeconds) override;
  bool pending() const { return pending_.valid(); }
  /// Waits for the answer and takes it (tests and shutdown).
  void finish();

  /// The country code in `body`, when it is two ASCII letters once trimmed.
  static std::optional<std::string> parseCode(std::string_view body);

 private:
  void take(const HttpResponse& r);

  PlayerPersistentData& player_;
  std::string url_;
  double timeoutSeconds_;
  std::future<HttpResponse> pending_;
};

}  // namespace rf
