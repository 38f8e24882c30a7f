#pragma once
// The services facade: analytics events, attribution reports, the store page, sharing, the
// cross-promotion's may-show flag and audio ads. Events are kept in memory, written to the
// debug log and appended to the analytics records when a log is set; addresses open through
// the URL opener.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rf {

class AudioAdPlacement;
class JsonLinesLog;
class UrlOpener;

class TarnelBridge {
 public:
  /// Records an analytics event with no parameters.
  void LogEvent(std::string_view name);
  /// Records an event with parameters (an object; member order kept).
  void LogEvent(std::string_view name, const nlohmann::ordered_json& params);
  /// Where analytics and attribution records are appended (null: memory and log only).
  /// Both must outlive the bridge.
  void setAnalyticsLog(JsonLinesLog* log) { analyticsLog_ = log; }
  void setAttributionLog(JsonLinesLog* log) { attributionLog_ = log; }
  /// Records an attribution report (install, ad revenue); dropped before consent is known.
  void reportAttribution(std::string_view kind, const nlohmann::ordered_json& data);
  /// Consent is known: attribution may record from now on.
  void startAttribution(bool consentGiven);
  bool attributionStarted() const { return attributionStarted_; }
  const std::vector<std::string>& loggedEvents() const { return events_; }
  /// How often `name` was recorded.
  int eventCount(std::string_view name) const;

  /// Opens the store page at `storeUrl` through the opener (https only).
  void RateGame();
  void Rate() { RateGame(); }
  int storePageOpens() const { return storePageOpens_; }
  std::string storeUrl;
  /// Must outlive the bridge; null opens nothing.
  void setUrlOpener(UrlOpener* opener) { opener_ = opener; }
  UrlOpener* urlOpener() const { return opener_; }

  /// Shares the screen: the window saves it at the end of the frame and shows where.
  void ShareGame();
  void Share() { ShareGame(); }
  /// Set by whoever can take the screen (the window); without one sharing is logged only.
  std::function<void()> shareHandler;
  int shareRequests() const { return shareRequests_; }

  void ShowPromotion() { promotionShown_ = true; }
  void HidePromotion() { promotionShown_ = false; }
  bool promotionShown() const { return promotionShown_; }

  /// The audio-ad placement (null: none on this build), used while it lives; and whether
  /// ads may play now.
  void setAudioAds(AudioAdPlacement* placement);
  AudioAdPlacement* audioAds() const { return audioAds_; }
  void setAdsAllowed(std::function<bool()> allowed) { adsAllowed_ = std::move(allowed); }
  /// Plays an audio ad when ads are allowed and the placement has one.
  void ShowAudioAd();
  void CloseAudioAd();
  void PauseAudioAd(bool paused);
  /// An audio ad is playing.
  bool isShowAudioAd = false;

 private:
  std::vector<std::string> events_;
  JsonLinesLog* analyticsLog_ = nullptr;
  JsonLinesLog* attributionLog_ = nullptr;
  bool attributionStarted_ = false;
  bool consentGiven_ = false;
  int storePageOpens_ = 0;
  int shareRequests_ = 0;
  UrlOpener* opener_ = nullptr;
  bool promotionShown_ = false;
  AudioAdPlacement* audioAds_ = nullptr;
  std::function<bool()> adsAllowed_;
};

}  // namespace rf
