/*
 * Turns provider names from the settings into running services that live in the engine, and wires
 * them to each other by pointer. startAdServices has to run before startBridgeServices, which
 * takes its StartedAds result and ties the start of the ad manager to the end of the consent flow.
 * startRegionLookup and startGameServices need neither result. For ads and game services, a name
 * that is not recognised is logged as an error and replaced by the caller's fallback, so a bad
 * setting does not stop the start-up.
 */
#include "game/services/service_startup.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_mediation_manager.h"
#include "engine/services/ad_provider.h"
#include "engine/services/game_services.h"
#include "engine/services/json_lines_log.h"
#include "engine/services/local_ad_network.h"
#include "engine/services/local_audio_ad.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/services/url_opener.h"
#include "game/gameplay/content_loader.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/services/ad_impressions.h"
#include "game/services/ad_rules.h"
#include "game/services/consent.h"
#include "game/services/game_services_bridge.h"
#include "game/services/help.h"
#include "game/services/local_boards.h"
#include "game/services/promotion_manager.h"
#include "game/services/region_code.h"
#include "game/services/remote_config.h"
#include "game/services/screen_ads.h"
#include "game/services/user_picture.h"

namespace rf {

namespace {

/// Never ready, never shown.
class NoAds : public AdProvider {
 public:
  bool isRewardedReady() const override { return false; }
  // Both callbacks are dropped uncalled; the false answer is the caller's only sign that no video
  // was shown.
  bool showRewardedVideo(Action, Action) override { return false; }
  bool isInterstitialReady() const override { return false; }
  bool showInterstitial(Action) override { return false; }
  void showBanner() override {}
  void hideBanner() override {}
  bool bannerShown() const override { return false; }
};

}  // namespace

// Holds the two logs as one engine object, because the bridge is given their addresses and they
// must outlast the call that creates them.
struct ServiceRecords {
  ServiceRecords(DataFolder& folder) : analytics(folder, "analytics.jsonl"), attribution(folder, "attribution.jsonl") {}
  JsonLinesLog analytics, attribution;
};

StartedBridge startBridgeServices(Engine& engine, PlayerPersistentData& player, DataFolder& folder,
                                  const Settings& settings, TarnelBridge& services, const StartedAds& ads) {
  StartedBridge started;
  started.records = &engine.emplace<ServiceRecords>(folder);
  services.setAnalyticsLog(&started.records->analytics);
  services.setAttributionLog(&started.records->attribution);
  log::info("analytics: provider \"local\" active (records appended to analytics.jsonl)");

  auto& opener = engine.emplace<SystemUrlOpener>(settings.provider("urlOpener", "xdg-open"));
  services.setUrlOpener(&opener);
  services.storeUrl = settings.url("store");
  log::info("store page: {}", services.storeUrl.empty() ? "no address set" : "address set");

  started.remote = &engine.emplace<RemoteConfig>(player);
  // Applied before the promotion below reads its two addresses from this object.
  started.remote->apply(settings.remoteConfig());
  // A square of 0.15 of the 720-wide reference screen, in the bottom-left corner.
  started.promotion = &engine.emplace<PromotionManager>(services);
  // 0.15 * 720 makes a side of 108 units. LoadImage comes last, once the address and the position
  // are set.
  started.promotion->configure(started.remote->crossPromotionUrl(), started.remote->imageUrl(), 0.15f * 720);
  started.promotion->setPosition(CrossPromotionPosition::BottomLeft);
  started.promotion->LoadImage();

  started.consent = &engine.emplace<ConsentFlow>(player, settings.consent());
  // Copied out of `ads` so that the callback below holds the manager's address and not a reference
  // to the caller's struct. It is null unless the "local" ad provider runs.
  AdMediationManager* manager = ads.manager;
  TarnelBridge* bridge = &services;
  // Set before CallGDPR, so that a flow which ends within that call still reaches it. The manager
  // starts whatever the player answered; the answer itself goes to startAttribution only.
  started.consent->onFinished = [manager, bridge](bool given) {
    if (manager) manager->start();
    bridge->startAttribution(given);
  };
  started.consent->CallGDPR();
  // StartUpAppOpen keeps a reference to the bridge, so it is created only when there is one.
  // SceneFlow finds it in the engine later and tells it when the menu is up.
  if (ads.bridge) started.startUpAd = &engine.emplace<StartUpAppOpen>(*ads.bridge, started.consent);
  return started;
}

// RegionCode is emplaced in either case; the answer is just what its start() returned.
bool startRegionLookup(Engine& engine, PlayerPersistentData& player, const Settings& settings) {
  return engine.emplace<RegionCode>(player, settings.regionLookupUrl()).start();
}

// Gives null for "none" and otherwise builds the local provider with its boards, bridge and name
// lists. The caller must accept null as a normal result.
GameServicesBridge* startGameServices(Engine& engine, PlayerPersistentData& player, DataFolder& folder,
                                      const Settings& settings, std::string_view fallback) {
  std::string name = settings.provider("gameServices", fallback);
  // With the name "abc" and the fallback "none", the error is logged, the name becomes "none" and
  // the function returns null below.
  if (name != "local" && name != "none") {
    log::error("game services: unknown provider \"{}\" in the settings; \"{}\" used", name, fallback);
    name = std::string(fallback);
  }
  if (name == "none") {
    log::info("game services: provider \"none\" active (nobody signs in)");
    return nullptr;
  }
  auto& provider = engine.emplace<LocalGameServices>(folder);
  auto& boards = engine.emplace<LocalBoards>(folder);
  // The provider and the boards come first because the bridge is constructed from both.
  auto& bridge = engine.emplace<GameServicesBridge>(provider, player, boards, engine.random(), settings);
  auto& help = engine.emplace<Help>(engine, NameLists::load(defaultContentDir() / "names" / "names.json"));
  // The lists stay inside the Help object, which the engine owns; the bridge gets their address.
  bridge.setNameLists(&help.lists());
  IngameServices& screens = IngameServices::of(engine);
  // One bridge serves the screens in two roles, taking the scores and supplying the boards.
  screens.setScores(&bridge);
  screens.setBoards(&bridge);
  log::info("game services: provider \"local\" active (boards in the data folder)");
  // Signing in waits until the name lists and the screens are connected to the bridge.
  bridge.SignInPlayGame();
  // Asked after the sign-in. A picture that is not there yet is no failure, since GameServicesInfo
  // goes on asking from its update.
  engine.emplace<GameServicesInfo>(provider).GetGameServicesInfo();
  return &bridge;
}

// Picks one AdProvider, then puts the rules and the AdMediationBridge on top of it, so that
// callers use the same bridge whichever provider is active. The "local" manager is only created
// here; the consent callback in startBridgeServices starts it.
StartedAds startAdServices(Engine& engine, PlayerPersistentData& player, const Settings& settings,
                           LocalAdProvider& instant, TarnelBridge* services, std::string_view fallback) {
  StartedAds started;
  started.provider = settings.provider("ads", fallback);
  if (started.provider != "local" && started.provider != "instant" && started.provider != "none") {
    log::error("ads: unknown provider \"{}\" in the settings; \"{}\" used", started.provider, fallback);
    started.provider = std::string(fallback);
  }
  // The default choice, which is why the "instant" branch below has nothing to do but log.
  AdProvider* provider = &instant;
  if (started.provider == "local") {
    LocalAdNetwork& network = engine.emplace<LocalAdNetwork>(LocalAdConfig::fromJson(settings.ads()));
    AdMediationManager& manager = engine.emplace<AdMediationManager>(network);
    started.network = &network;
    started.manager = &manager;
    // `services` may be null; impressions are then not recorded and the audio placement further
    // down is not created.
    if (services) {
      // `names = settings` copies the settings into the callback, so it does not depend on the
      // caller's object when an impression arrives later.
      manager.onImpression = [services, names = settings](const AdImpression& i) {
        recordImpression(*services, names, i);
      };
    }
    provider = &manager;
    const LocalAdConfig& c = network.config();
    log::info("ads: provider \"local\" active (overlay, fill {}, load delay {} s, {} s countdown{}{})", c.fill,
              c.loadDelaySeconds, c.watchSeconds, c.closeEarly ? ", closes early" : "",
              c.displayFailure ? ", display fails" : "");
  } else if (started.provider == "none") {
    provider = &engine.emplace<NoAds>();
    log::info("ads: provider \"none\" active (no ads)");
  } else {
    log::info("ads: provider \"instant\" active (answers at once)");
  }
  started.rules = &engine.emplace<GameAdRules>(engine, player);
  if (started.provider == "local" && services) {
    // The "audio" entry is optional; without it the configuration is read from a null JSON value.
    const nlohmann::json& ads = settings.ads();
    auto audio = ads.find("audio");
    started.audio =
        &engine.emplace<LocalAudioAd>(LocalAudioAd::Config::fromJson(audio == ads.end() ? nlohmann::json() : *audio));
    services->setAudioAds(started.audio);
    GameAdRules* rules = started.rules;
    // Captures the rules and not their present answer, so adsAllowed() is evaluated anew at each
    // call.
    services->setAdsAllowed([rules] { return rules->adsAllowed(); });
    log::info("audio ads: local placement ({})", started.audio->config().fill ? "fills" : "no fill");
  }
  // Built last, because it takes the chosen provider and, as its policy, the rules made above.
  started.bridge = &engine.emplace<AdMediationBridge>(*provider, services);
  started.bridge->setPolicy(started.rules);
  started.bridge->setConnectivityCheck(settings.url("connectivityCheck"));
  return started;
}

}  // namespace rf
