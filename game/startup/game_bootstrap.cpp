/*
 * Builds the whole game in one constructor and swaps gameplay scenes in afterwards. The
 * constructor goes from storage to the engine, then component registration, services and content,
 * and each stage uses objects made by the ones before it. The engine owns what is emplaced into
 * it, and GameBootstrap keeps plain pointers to those parts. enterGameplay can then be called for
 * each dismount; it replaces the scene and the handles and subscriptions that belong to it.
 */
#include "game/startup/game_bootstrap.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device_language.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/settings.h"
#include "engine/render/render_components.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_provider.h"
#include "engine/services/tarnel_bridge.h"
#include "game/base/game_setup.h"
#include "game/base/instantiate_object.h"
#include "game/base/layers.h"
#include "game/doll/doll_components.h"
#include "game/editor/editor_custom_maps.h"
#include "game/editor_data/editor_data_components.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/level.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/heroes/hero_components.h"
#include "game/heroes/try_doll.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/presentation.h"
#include "game/props/prop_components.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_components.h"

namespace rf {

namespace {

std::filesystem::path dataRoot(const GameBootstrapOptions& o) {
  return o.dataDir.empty() ? DataFolder::defaultRoot() : o.dataDir;
}

/// Every clip the content and the gameplay scene name, known with the length the
/// synthesiser gives it, so headless runs time their sounds exactly as the window does.
void registerClips(Engine& engine, const GameSetup& setup) {
  // These three are listed by hand; the rest are gathered from the loaded templates, so this must
  // run after loadTemplates.
  std::vector<std::string> names = {"count_down", "end_game", "game_active"};
  auto add = [&names](const std::string& name) {
    if (!name.empty()) names.push_back(name);
  };
  for (GameObject* root : engine.templates().all()) {
    for (AudioSource* source : root->getComponentsInChildren<AudioSource>(true)) add(source->clip);
    setup.clipNames(*root, names);
  }
  AudioClipLibrary& clips = AudioClipLibrary::of(engine);
  ClipBank& bank = ClipBank::of(engine);
  // The bank takes lengths from its recipes, so the game's recipes go in before registerLengths
  // asks for them.
  registerPresentation({&bank.recipes()});
  // A name without a recipe was logged by the bank; it still plays, as state, for a second.
  for (const std::string& unknown : bank.registerLengths(clips, names))
    if (!clips.has(unknown)) clips.add(unknown, 1.0f);
}

}  // namespace

// The initialisers run in the order the members are declared, and each needs an earlier one: the
// settings and the store read from the folder, the player record uses both store and folder, and
// the loop refers to the engine. The engine's fixed step is 1/60 of a second.
GameBootstrap::GameBootstrap(const GameBootstrapOptions& options)
    : folder_(std::make_unique<DataFolder>(dataRoot(options))),
      settings_(std::make_unique<Settings>(Settings::load(*folder_))),
      store_(std::make_unique<KeyValueStore>(folder_->root() / kStoreFile)),
      player_(std::make_unique<PlayerPersistentData>(*store_, *folder_)),
      engine_(std::make_unique<Engine>(EngineConfig{options.seed, 1.0f / 60.0f})),
      loop_(*engine_) {
  // A refused registration is logged and the start-up goes on.
  if (!player_->registerInstance(*engine_)) log::error("start-up: another player record is registered already");

  Engine& e = *engine_;
  e.emplace<Clock>(options.clockStart ? Clock::startingAt(*options.clockStart) : Clock::system());
  physics_ = &e.emplace<PhysicsWorld>(e);
  layers::setupGameLayers(*physics_);

  GameSetup setup(e);
  // Registers the component types and template loaders, so it has to come before loadTemplates
  // near the end.
  registerGameSubsystems(setup);

  services_ = &e.emplace<TarnelBridge>();
  ads_ = &e.emplace<LocalAdProvider>();
  // options.adProvider is only the fallback; a known name in the settings wins. The result is
  // stored first because the next call takes it to start the ads after consent.
  startedAds_ = startAdServices(e, *player_, *settings_, *ads_, services_, options.adProvider);
  bridgeServices_ = startBridgeServices(e, *player_, *folder_, *settings_, *services_, startedAds_);
  startRegionLookup(e, *player_, *settings_);
  gameServices_ = startGameServices(e, *player_, *folder_, *settings_, options.gameServicesProvider);
  loader_ = &e.emplace<LoadUIAsync>(&e);
  network_ = &e.emplace<CheckNetwork>(e, chooseNetworkMode(options.network, settings_->connectivity()));
  e.emplace<TakeScreenShot>(*folder_);
  e.emplace<GameDataEditorMode>(*store_, *folder_);

  catalogue_ = &e.emplace<GameFlowData>(e, DeviceLanguage::choose(options.lang));
  // The content fills the catalogue, then the templates are loaded, and the clips come last
  // because registerClips walks the templates.
  contentReport_ = loadContent(e, *catalogue_, options.contentDir);
  setup.loadTemplates(options.contentDir);
  registerClips(e, setup);
}

// The explicit reset also puts the engine ahead of the members declared after it, such as the
// subscriptions and loop_, which would otherwise be destroyed first.
GameBootstrap::~GameBootstrap() {
  // Scene objects first, while the records they talk to still exist.
  engine_.reset();
}

// Builds the scene around the level, then adds the try-a-hero panel and completes the blood
// effects. The last two steps are skipped if the scene has no controller or no particles manager.
GameplaySceneObjects GameBootstrap::enterGameplay(Level& level) {
  catalogue_->levelTemplate = &level;
  Scene& scene = engine_->loadScene("gameplay");
  gameplay_ = buildGameplayScene(scene);
  // The try-a-hero panel's behaviour lives with the heroes, which the scene builder does not
  // see. Its object is active while the controller shows the panel.
  if (GameController* gc = gameplay_.controller.get()) {
    GameObject& panel = scene.createObject(kTryDollObject);
    panel.setActive(false);
    // The callbacks hold Refs and test them at every call, so one that arrives after the panel or
    // the controller has gone does nothing.
    Ref<TryDoll> trial(&panel.addComponent<TryDoll>());
    // Assigning to the member replaces the subscription kept from the scene before.
    tryDollReset_ = gc->OnResetTryDoll.subscribe([trial] {
      if (TryDoll* t = trial.get()) t->ResetTryDoll();
    });
    Ref<GameController> controller(gc);
    tryDollShown_ = gc->OnPanelsChange.subscribe([trial, controller] {
      TryDoll* t = trial.get();
      GameController* c = controller.get();
      if (t && c) t->gameObject().setActive(c->tryHeroPanelShown());
    });
  }
  // One blood effect per doll id of the pool: the heroes bleed like the stick doll.
  if (GameParticlesManager* pm = gameplay_.particles.get()) {
    // Starts from the present size so that the resize can only grow the list. With one template
    // and doll ids 0 to 4, ids becomes 5 and four entries are added. Negative ids are left out, as
    // the cast to size_t would turn them into huge numbers.
    size_t ids = pm->heroBloodParticleTemplates.size();
    for (const auto& item : catalogue_->dollPool)
      if (item && item->id >= 0) ids = std::max(ids, static_cast<size_t>(item->id) + 1);
    const std::string blood =
        pm->heroBloodParticleTemplates.empty() ? "BloodParticle" : pm->heroBloodParticleTemplates[0];
    // Entries already in the list keep their names; only the new ones get `blood`.
    pm->heroBloodParticleTemplates.resize(ids, blood);
  }
  return gameplay_;
}

GameController* GameBootstrap::controller() const { return gameplay_.controller.get(); }

// Looked up at each call and dereferenced untested, so the engine must hold a bridge;
// startAdServices emplaces one during construction.
AdMediationBridge& GameBootstrap::adBridge() { return *engine_->get<AdMediationBridge>(); }

void registerGameSubsystems(GameSetup& setup) {
  registerRenderComponents(setup.engine().components());
  registerAudioComponents(setup.engine().components());
  // The subsystems in the order they depend on each other.
  registerGameBase(setup);
  // Render and audio components go straight into the engine's registry, while the game's
  // subsystems register through `setup`. A new subsystem belongs after those it depends on.
  registerDoll(setup);
  registerVehicles(setup);
  registerProps(setup);
  registerHeroes(setup);
  registerEditorData(setup);
  registerGameplay(setup);
  registerEditor(setup);
}

}  // namespace rf
