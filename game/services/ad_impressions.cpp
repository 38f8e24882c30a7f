/*
 * Turns one ad impression into two records, an analytics event and an attribution report, and
 * sends both through the same bridge. The format text goes into the event as it is, while the
 * report carries the unit and type derived from it.
 */
#include "game/services/ad_impressions.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/services/tarnel_bridge.h"

namespace rf {

namespace {

// An empty setting counts as missing and gives the fallback.
std::string settingOr(const Settings& s, const char* name, const char* fallback) {
  std::string v = s.key(name);
  return v.empty() ? fallback : v;
}

}  // namespace

const char* impressionAdUnit(std::string_view text) {
  if (text.find("Banner") != std::string_view::npos) return "GameBanner";
  if (text.find("Interstitial") != std::string_view::npos) return "GameInter";
  if (text.find("RewardedVideo") != std::string_view::npos) return "GameRewarded";
  return "";
}

// The tests and their order match impressionAdUnit(), so unit and type describe the same format;
// change both together. Matching is case-sensitive: "banner" gives 0.
int impressionAdType(std::string_view text) {
  if (text.find("Banner") != std::string_view::npos) return 5;
  if (text.find("Interstitial") != std::string_view::npos) return 3;
  if (text.find("RewardedVideo") != std::string_view::npos) return 1;
  return 0;
}

void recordImpression(TarnelBridge& services, const Settings& settings, const AdImpression& i) {
  nlohmann::ordered_json params;
  params["ad_platform"] = settingOr(settings, "adPlatform", "local");
  params["ad_source"] = i.adSource;
  params["ad_unit_name"] = i.adUnitName;
  params["ad_format"] = i.formatText;
  params["value"] = i.revenue;
  params["currency"] = "USD";
  services.LogEvent("ad_impression", params);

  nlohmann::ordered_json report;
  report["network"] = settingOr(settings, "attributionNetwork", "local");
  report["mediation"] = settingOr(settings, "attributionMediation", "local");
  // Only whether a key is set is reported, not the key itself.
  report["appKeySet"] = !settings.key("analyticsKey").empty();
  report["adUnit"] = impressionAdUnit(i.formatText);
  report["adType"] = impressionAdType(i.formatText);
  // The report carries a thousand times the event's value: 0.002 there is 2 here.
  report["revenue"] = i.revenue * 1000;
  report["currency"] = "USD";
  report["rendered"] = true;
  services.reportAttribution("ad_revenue", report);
  log::info("ads: impression {} from {} ({})", i.formatText, i.adSource, i.revenue);
}

}  // namespace rf
