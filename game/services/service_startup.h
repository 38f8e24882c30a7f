#pragma once
// Chooses and starts the provider of each outside service from the settings file, and says
// in the log which one is active. Every provider of this build is local:
//
//   ads "local"    the mediation manager over the local overlay network (settings "ads")
//   ads "instant"  answers every request at once (scriptable; batch runs and tests)
//   ads "none"     nothing is ever shown
//   gameServices "local"  sign-in and leaderboards of the local provider (data folder)
//   gameServices "none"   nobody signs in; scores stay on this machine

#include <string>
#include <string_view>

namespace rf {

class AdMediationBridge;
class AdMediationManager;
class ConsentFlow;
class RemoteConfig;
class PromotionManager;
struct ServiceRecords;
class AdProvider;
class DataFolder;
class GameServicesBridge;
class Engine;
class GameAdRules;
class LocalAdNetwork;
class LocalAdProvider;
class LocalAudioAd;
class PlayerPersistentData;
class Settings;
class StartUpAppOpen;
class TarnelBridge;

struct StartedAds {
  std::string provider;  ///< the name of the active provider
  AdMediationBridge* bridge = nullptr;
  GameAdRules* rules = nullptr;
  LocalAdNetwork* network = nullptr;      ///< the overlay network, with the "local" provider only
  AdMediationManager* manager = nullptr;  ///< started once consent is known
  LocalAudioAd* audio = nullptr;          ///< the audio-ad placement, with the "local" provider only
};

struct StartedBridge {
  ConsentFlow* consent = nullptr;
  RemoteConfig* remote = nullptr;
  ServiceRecords* records = nullptr;
  PromotionManager* promotion = nullptr;
  /// The start-up app-open ad, with an ad bridge only.
  StartUpAppOpen* startUpAd = nullptr;
};

/// Appends analytics and attribution records to "analytics.jsonl" and "attribution.jsonl"
/// in the data folder, applies the settings' remote configuration and starts the consent
/// flow; ads (`ads.manager`) and attribution start when the flow has finished, and the
/// start-up app-open ad waits for it (see StartUpAppOpen).
StartedBridge startBridgeServices(Engine& engine, PlayerPersistentData& player, DataFolder& folder,
                                  const Settings& settings, TarnelBridge& services, const StartedAds& ads);

/// Starts the country lookup of the settings' "regionLookupUrl" (see RegionCode) as a
/// system of `engine`; answers whether a request went out.
bool startRegionLookup(Engine& engine, PlayerPersistentData& player, const Settings& settings);

/// Starts the chosen game services provider, hands it to the in-game screens and signs in
/// silently; answers the bridge, or null with the "none" provider.
GameServicesBridge* startGameServices(Engine& engine, PlayerPersistentData& player, DataFolder& folder,
                                      const Settings& settings, std::string_view fallback);

/// Emplaces the rules, the chosen provider and the bridge into `engine`. `instant` serves
/// the "instant" provider; `fallback` is used when the settings name none (or an unknown one).
StartedAds startAdServices(Engine& engine, PlayerPersistentData& player, const Settings& settings,
                           LocalAdProvider& instant, TarnelBridge* services, std::string_view fallback);

}  // namespace rf
