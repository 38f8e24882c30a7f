#pragma once
// The advertising network the mediation manager drives: four ad formats that are loaded,
// asked whether ready, shown, and that report back through a listener. A real network may
// report from any thread, so the manager's listener only sets flags; the network never
// runs game code itself.

#include <string>
#include <string_view>

namespace rf {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, AppOpen = 3 };

/// What an ad that reached the screen earned.
struct AdImpression {
  AdFormat format = AdFormat::Banner;
  std::string adSource;    ///< the network that served it
  std::string adUnitName;  ///< the mediation ad unit
  std::string formatText;  ///< the network's own description, e.g. "Rewarded Video"
  double revenue = 0;      ///< in currency units (USD)
};
inline constexpr int kAdFormatCount = 4;
const char* adFormatName(AdFormat f);

class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void onAdLoaded(AdFormat format) = 0;
  virtual void onAdLoadFailed(AdFormat format, std::string_view error) = 0;
  virtual void onAdDisplayFailed(AdFormat format, std::string_view error) = 0;
  /// The viewer earned the reward of the rewarded video on screen.
  virtual void onAdRewarded() = 0;
  virtual void onAdClosed(AdFormat format) = 0;
  virtual void onAdImpression(const AdImpression& /*impression*/) {}
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  /// What the logs call this network.
  virtual std::string name() const = 0;
  /// Reports go to `listener` (may be null: nobody listens).
  virtual void setListener(AdNetworkListener* listener) = 0;
  virtual void load(AdFormat format) = 0;
  virtual bool isReady(AdFormat format) const = 0;
  /// Shows a ready ad; a banner stays until hidden, the others report when they close.
  virtual void show(AdFormat format) = 0;
  virtual void hideBanner() = 0;
  /// Advances a network that keeps its own timers (a local one); real ones ignore it.
  virtual void update(double /*realSeconds*/) {}
};

}  // namespace rf
