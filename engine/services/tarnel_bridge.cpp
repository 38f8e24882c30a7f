#include "engine/services/tarnel_bridge.h"

#include <algorithm>

#include "engine/core/log.h"

namespace rf {

void TarnelBridge::LogEvent(std::string_view name) {
  events_.emplace_back(name);
  log::info("analytics: {}", name);
}

int TarnelBridge::eventCount(std::string_view name) const {
  return static_cast<int>(std::count(events_.begin(), events_.end(), name));
}

void TarnelBridge::RateGame() {
  ++storePageOpens_;
  log::info("store page: {}", storeUrl.empty() ? std::string("(no address set)") : storeUrl);
}

void TarnelBridge::ShowAudioAd() {
  // Nothing to play: the desktop build has no audio-ad placement.
}

}  // namespace rf
