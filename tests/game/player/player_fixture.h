#pragma once
// A player record over a real store file and data folder in a fresh temporary folder.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "game/player/player_persistent_data.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

struct PlayerFixture : ::testing::Test {
  /// The engine a record registers with; made first, so it outlives the record.
  Engine engine;
  TempDir dir;
  std::filesystem::path storeFile = dir.path() / "player.db";
  KeyValueStore store{storeFile};
  DataFolder folder{dir.path() / "data"};
  PlayerPersistentData record{store, folder};
};

}  // namespace rf::testing
