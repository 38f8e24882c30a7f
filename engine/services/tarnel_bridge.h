#pragma once
// The services facade of the desktop build: analytics events, the store page, the
// cross-promotion and audio ads. Analytics events are kept in memory and written to the
// debug log; there is no store, no promotion and no audio ad on the desktop.

#include <string>
#include <string_view>
#include <vector>

namespace rf {

class TarnelBridge {
 public:
  /// Records an analytics event with no parameters.
  void LogEvent(std::string_view name);
  const std::vector<std::string>& loggedEvents() const { return events_; }
  /// How often `name` was recorded.
  int eventCount(std::string_view name) const;

  /// Opens the store page at `storeUrl` (logged on the desktop).
  void RateGame();
  int storePageOpens() const { return storePageOpens_; }
  std::string storeUrl;

  void ShowPromotion() { promotionShown_ = true; }
  void HidePromotion() { promotionShown_ = false; }
  bool promotionShown() const { return promotionShown_; }

  /// No audio ads on the desktop: the flag stays clear.
  void ShowAudioAd();
  void CloseAudioAd() { isShowAudioAd = false; }
  /// An audio ad is playing.
  bool isShowAudioAd = false;

 private:
  std::vector<std::string> events_;
  int storePageOpens_ = 0;
  bool promotionShown_ = false;
};

}  // namespace rf
