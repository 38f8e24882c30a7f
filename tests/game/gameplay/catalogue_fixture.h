#pragma once
// A headless engine with physics, the game's layers, every registered component type
// and a catalogue; a player record on a real store in a temporary folder when asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/render_components.h"
#include "game/base/game_setup.h"
#include "game/base/layers.h"
#include "game/doll/doll_components.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_components.h"
#include "game/player/player_persistent_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    layers::setupGameLayers(physics);
    registerRenderComponents(engine.components());
    registerAudioComponents(engine.components());
    GameSetup setup(engine);
    registerGameBase(setup);
    registerDoll(setup);
    registerGameplay(setup);
  }

  /// A player record on a store file in the test's folder, registered as the instance.
  PlayerPersistentData& record() {
    if (!record_) {
      store_ = std::make_unique<KeyValueStore>(dir.path() / "player.db");
      folder_ = std::make_unique<DataFolder>(dir.path() / "data");
      record_ = std::make_unique<PlayerPersistentData>(*store_, *folder_);
      record_->registerInstance(engine);
    }
    return *record_;
  }

  Scene& scene() { return engine.scene(); }

  TempDir dir;
  Engine engine;
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine);
  HeadlessLoop loop{engine};

 private:
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<DataFolder> folder_;
  std::unique_ptr<PlayerPersistentData> record_;
};

}  // namespace rf::testing
