#pragma once
// The desktop's ad network: no ads come from outside. A load "fills" after a delay or
// reports no fill; a shown full-screen ad is an overlay with a countdown that the window
// draws (`showing()`) and closes with its close button (`closeNow()`). Every outcome a real
// network gives is a setting (the "ads" member of the settings file) and can be scripted
// per request:
//
//   {"fill": true, "appOpenFill": true, "loadDelaySeconds": 1, "watchSeconds": 5,
//    "closeEarly": false, "displayFailure": false, "revenue": 0.002}
//
// "appOpenFill": false leaves the app-open ads alone without fill (the start-up and
// welcome-back ads never appear; the other formats follow "fill").
// "closeEarly" makes every shown ad close itself half-way (as if the viewer pressed close);
// "displayFailure" makes every show fail at once.

#include <array>
#include <deque>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/services/ad_network.h"

namespace rf {

struct LocalAdConfig {
  bool fill = true;
  bool appOpenFill = true;
  double loadDelaySeconds = 0.5;
  /// How long a full-screen ad runs before it closes by itself.
  double watchSeconds = 5;
  bool closeEarly = false;
  bool displayFailure = false;
  /// What each shown ad earns, for the impression records.
  double revenue = 0;

  /// Reads the members above from `ads`; a member of the wrong type or out of range logs
  /// one line and keeps its default.
  static LocalAdConfig fromJson(const nlohmann::json& ads);
};

class LocalAdNetwork : public AdNetwork {
 public:
  /// What one show request does.
  enum class Show { Watch, CloseEarly, DisplayFailure };
  /// The full-screen ad on screen.
  struct Showing {
    AdFormat format;
    double remaining;  ///< seconds of the countdown left
    double total;
  };

  explicit LocalAdNetwork(LocalAdConfig config = {}) : config_(config) {}

  std::string name() const override { return "local overlay"; }
  void setListener(AdNetworkListener* listener) override { listener_ = listener; }
  void load(AdFormat format) override;
  bool isReady(AdFormat format) const override;
  void show(AdFormat format) override;
  void hideBanner() override { bannerVisible_ = false; }
  void update(double realSeconds) override;

  const LocalAdConfig& config() const { return config_; }
  void setConfig(const LocalAdConfig& c) { config_ = c; }
  /// Queues the outcome of the next loads (true: fill) or shows, first in first out;
  /// unscripted requests follow the configuration.
  void scriptLoad(bool fill) { loads_.push_back(fill); }
  void scriptShow(Show s) { shows_.push_back(s); }

  std::optional<Showing> showing() const;
  /// The overlay's close button: a rewarded video closed before its countdown ended
  /// earns nothing.
  void closeNow();
  bool bannerVisible() const { return bannerVisible_; }
  int loadRequests(AdFormat f) const { return slot(f).loadRequests; }
  int shows(AdFormat f) const { return slot(f).shows; }

 private:
  struct Slot {
    bool loading = false, ready = false;
    double loadLeft = 0;
    int loadRequests = 0, shows = 0;
  };
  Slot& slot(AdFormat f) { return slots_[static_cast<int>(f)]; }
  const Slot& slot(AdFormat f) const { return slots_[static_cast<int>(f)]; }
  void finishLoad(AdFormat f);
  void close(bool rewarded);

  LocalAdConfig config_;
  AdNetworkListener* listener_ = nullptr;
  std::array<Slot, kAdFormatCount> slots_{};
  std::deque<bool> loads_;
  std::deque<Show> shows_;
  std::optional<Showing> showing_;
  double closeAt_ = 0;  ///< remaining seconds at which a scripted early close happens
  bool bannerVisible_ = false;
};

}  // namespace rf
