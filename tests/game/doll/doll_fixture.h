#pragma once
// A headless engine with real physics, the doll's components registered and the stick
// doll's template loaded; helpers build a stair flight and spawn dolls onto it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_components.h"
#include "game/base/game_setup.h"
#include "game/base/ground.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_anima.h"
#include "game/doll/doll_components.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/gameplay_components.h"
#include "game/player/player_persistent_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

inline std::string contentPath(const std::string& rel) { return std::string(RAGFALL_SOURCE_DIR) + "/content/" + rel; }

/// A player record with the "Sound" setting on (its default), for registering with a world's engine.
struct SoundOnRecord {
  TempDir dir;
  KeyValueStore store{dir.path() / "player.db"};
  DataFolder folder{dir.path() / "data"};
  PlayerPersistentData record{store, folder};
};

struct DollWorld {
  LogCapture log;
  Engine engine{EngineConfig{7}};
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine);
  HeadlessLoop loop{engine};
  GameObject* dollTemplate = nullptr;

  explicit DollWorld(uint64_t seed = 7) {
    engine.random().setSeed(seed);
    layers::setupGameLayers(physics);
    registerRenderComponents(engine.components());
    registerAudioComponents(engine.components());
    GameSetup setup(engine);
    registerGameBase(setup);
    registerDoll(setup);
    registerGameplay(setup);
    GameParticlesManager::loadEffectTemplates(engine);
    TemplateResult r = engine.templates().loadFile(contentPath("dolls/doll0.json"));
    EXPECT_TRUE(r) << r.error;
    dollTemplate = r.root;
    for (const char* clip : {"doll_hit", "doll_crack", "doll_ouch", "doll_scream"})
      AudioClipLibrary::of(engine).add(clip, 0.4f);
  }

  Scene& scene() { return engine.scene(); }

  /// A controller (with its time and particle managers) left in PREGAME_READY.
  GameController& addController() {
    GameObject& obj = scene().createObject("GameController");
    auto& gc = obj.addComponent<GameController>();
    scene().createObject("GameTimeManager").addComponent<GameTimeManager>();
    scene().createObject("GameParticlesManager").addComponent<GameParticlesManager>();
    loop.frame();
    return gc;
  }

  /// A static ground box (centre, size) on the ground layer.
  GameObject& addGround(Vec3 centre, Vec3 size, float rotation = 0) {
    GameObject& g = scene().createObject("Step");
    g.setLayer(layers::Ground);
    g.transform().setPosition(centre);
    g.transform().setRotation(rotation);
    g.addComponent<BoxCollider>().setSize({size.x, size.y, 2});
    g.addComponent<Ground>();
    return g;
  }

  /// A landing whose right edge is 3 to the right of x = 0 (surface at y = 0), then
  /// `steps` steps down to the right, each `rise` high and `run` deep, then a long floor.
  void addStairs(int steps, float rise, float run) {
    addGround({-9.5f, -3, 0}, {25, 6, 2});
    for (int i = 0; i < steps; ++i) {
      float top = -rise * static_cast<float>(i + 1);
      float left = 3 + run * static_cast<float>(i);
      addGround({left + run * 0.5f, top - 3, 0}, {run, 6, 2});
    }
    float bottom = -rise * static_cast<float>(steps);
    float end = 3 + run * static_cast<float>(steps);
    addGround({end + 30, bottom - 3, 0}, {60, 6, 2});
  }

  Doll& spawnDoll(Vec3 at, float rotation = 0) {
    GameObject& obj = scene().instantiate(*dollTemplate, at, rotation);
    obj.setName("Doll");
    Doll* d = obj.getComponent<Doll>();
    EXPECT_NE(d, nullptr);
    if (GameController* gc = GameController::instance()) gc->createGDLinks(obj.transform());
    return *d;
  }
};

}  // namespace rf::testing
