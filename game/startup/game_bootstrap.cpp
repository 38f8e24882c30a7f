#include "game/startup/game_bootstrap.h"

#include <utility>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device_language.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_components.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "game/doll/doll_components.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/level.h"
#include "game/gameplay/level_components.h"
#include "game/player/player_persistent_data.h"
#ifdef RF_HAVE_VEHICLES
#include "game/vehicles/vehicle_components.h"
#endif

namespace rf {

namespace {

std::filesystem::path dataRoot(const GameBootstrapOptions& o) {
  return o.dataDir.empty() ? DataFolder::defaultRoot() : o.dataDir;
}

}  // namespace

GameBootstrap::GameBootstrap(const GameBootstrapOptions& options)
    : folder_(std::make_unique<DataFolder>(dataRoot(options))),
      store_(std::make_unique<KeyValueStore>(folder_->root() / kStoreFile)),
      player_(std::make_unique<PlayerPersistentData>(*store_, *folder_)),
      engine_(std::make_unique<Engine>(EngineConfig{options.seed, 1.0f / 60.0f})),
      loop_(*engine_) {
  if (!player_->registerInstance()) log::error("start-up: another player record is registered already");

  Engine& e = *engine_;
  physics_ = &e.emplace<PhysicsWorld>(e);
  layers::setupGameLayers(*physics_);

  ComponentRegistry& registry = e.components();
  registerRenderComponents(registry);
  registerAudioComponents(registry);
  registerLevelComponents(registry);
  registerDollComponents(registry);
#ifdef RF_HAVE_VEHICLES
  registerVehicleComponents(registry);
#endif
  registerGameplaySceneComponents(registry);

  services_ = &e.emplace<TarnelBridge>();
  ads_ = &e.emplace<LocalAdProvider>();
  adBridge_ = &e.emplace<AdMediationBridge>(*ads_, services_);
  loader_ = &e.emplace<LoadUIAsync>();

  catalogue_ = &e.emplace<GameFlowData>(e, DeviceLanguage::choose(options.lang));
  contentReport_ = loadContent(e, *catalogue_, options.contentDir);
  GameParticlesManager::loadEffectTemplates(e, options.contentDir.empty() ? std::filesystem::path{}
                                                                          : options.contentDir / "effects");
}

GameBootstrap::~GameBootstrap() {
  // Scene objects first, while the records they talk to still exist.
  engine_.reset();
}

GameplaySceneObjects GameBootstrap::enterGameplay(Level& level) {
  catalogue_->levelTemplate = &level;
  Scene& scene = engine_->loadScene("gameplay");
  gameplay_ = buildGameplayScene(scene);
  return gameplay_;
}

GameController* GameBootstrap::controller() const { return gameplay_.controller.get(); }

}  // namespace rf
