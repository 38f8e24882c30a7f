#pragma once
// Everything a dismount needs, put together the way the game starts: the engine with its
// physics world and component registry, the key-value store and the data folder, the
// player record, the catalogue with the content loaded, the local services, and the
// gameplay scene. Used by the headless tool, the tests, the benchmarks and the window.
//
//   GameBootstrap game({.seed = 7, .dataDir = dir});
//   game.enterGameplay(*game.catalogue().findLevel(0));
//   game.loop().runUntil([&] { return game.controller()->State() == GAMESTATE::PREGAME_READY; }, 1);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/headless.h"
#include "engine/platform/clock.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/content_loader.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/services/service_startup.h"

namespace rf {

class AdMediationBridge;
class GameSetup;
class DataFolder;
class Engine;
class GameController;
class GameFlowData;
class KeyValueStore;
class Level;
class LocalAdProvider;
class PhysicsWorld;
class PlayerPersistentData;
class Settings;
class TarnelBridge;

/// Registers the engine's render and audio components and every game subsystem's
/// components, clip names and template loaders on `setup`, in dependency order.
void registerGameSubsystems(GameSetup& setup);

struct GameBootstrapOptions {
  /// Seeds the engine's random source: the same seed replays the same dismount.
  uint64_t seed = 1;
  /// The data folder; empty uses the game's default folder.
  std::filesystem::path dataDir;
  /// A language code for the packs ("de"); empty uses the device language.
  std::string lang;
  /// The content folder; empty uses the source tree's.
  std::filesystem::path contentDir;
  /// The connectivity switch of the command line; Platform leaves it to the settings'
  /// "connectivity", then to the operating system.
  NetworkOverride network = NetworkOverride::Platform;
  /// The ad provider when the settings file names none ("instant", "local", "none").
  std::string adProvider = "instant";
  /// The game services provider when the settings file names none ("none", "local").
  std::string gameServicesProvider = "none";
  /// The local time the game's clock starts at and runs on from; unset: the system clock.
  std::optional<LocalDateTime> clockStart = std::nullopt;
};

class GameBootstrap {
 public:
  /// The key-value store's file inside the data folder.
  static constexpr const char* kStoreFile = "prefs.db";

  explicit GameBootstrap(const GameBootstrapOptions& options = {});
  ~GameBootstrap();
  GameBootstrap(const GameBootstrap&) = delete;
  GameBootstrap& operator=(const GameBootstrap&) = delete;

  /// What loading the content found (each problem already logged).
  const ContentLoadReport& contentReport() const { return contentReport_; }

  Engine& engine() { return *engine_; }
  PhysicsWorld& physics() { return *physics_; }
  KeyValueStore& store() { return *store_; }
  DataFolder& folder() { return *folder_; }
  PlayerPersistentData& player() { return *player_; }
  GameFlowData& catalogue() { return *catalogue_; }
  /// The settings file of the data folder, as read at start-up.
  const Settings& settings() const { return *settings_; }
  /// The "instant" ad provider (the active one unless the settings chose another).
  LocalAdProvider& ads() { return *ads_; }
  /// Which ad provider started, with its parts.
  const StartedAds& startedAds() const { return startedAds_; }
  /// The game services bridge, or null when no provider started.
  GameServicesBridge* gameServices() const { return gameServices_; }
  /// Consent, remote configuration and the analytics records.
  const StartedBridge& bridgeServices() const { return bridgeServices_; }
  /// The bridge the engine holds now: tests may swap in one of their own.
  AdMediationBridge& adBridge();
  TarnelBridge& services() { return *services_; }
  LoadUIAsync& sceneLoader() { return *loader_; }
  CheckNetwork& network() { return *network_; }
  HeadlessLoop& loop() { return loop_; }

  /// Makes `level` the level of the next dismount and builds the gameplay scene in a fresh
  /// scene; the controller spawns everything on the next frame.
  GameplaySceneObjects enterGameplay(Level& level);
  /// The gameplay scene's objects (empty before enterGameplay).
  const GameplaySceneObjects& gameplay() const { return gameplay_; }
  /// The live controller, or nullptr.
  GameController* controller() const;

 private:
  // Declared so that the engine (and every scene object in it) goes before the records
  // that scene objects talk to.
  std::unique_ptr<DataFolder> folder_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<PlayerPersistentData> player_;
  std::unique_ptr<Engine> engine_;
  PhysicsWorld* physics_ = nullptr;
  GameFlowData* catalogue_ = nullptr;
  LocalAdProvider* ads_ = nullptr;
  TarnelBridge* services_ = nullptr;
  StartedAds startedAds_;
  GameServicesBridge* gameServices_ = nullptr;
  StartedBridge bridgeServices_;
  LoadUIAsync* loader_ = nullptr;
  CheckNetwork* network_ = nullptr;
  ContentLoadReport contentReport_;
  GameplaySceneObjects gameplay_;
  /// The hero trial panel's reset and its showing, heard from the controller of the current scene.
  Subscription tryDollReset_, tryDollShown_;
  HeadlessLoop loop_;
};

}  // namespace rf
