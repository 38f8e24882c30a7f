#pragma once
// A whole headless dismount on the shipped content, watched step by step from the launch on
// by a behaviour of the test's own.

#include <gtest/gtest.h>

#include <optional>

#include "app/headless_dismount.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {

/// Runs `r` on a fresh game (seeded with the request's seed, in a throw-away data folder)
/// with a `Watch` added at the launch, and hands the watch to `read` while the game still
/// stands. Answers the result; a dismount that could not run fails the test and answers
/// nothing.
template <class Watch, class Read>
std::optional<DismountResult> watchedDismount(const DismountRequest& r, Read&& read) {
  TempDir dir;
  GameBootstrapOptions options;
  options.seed = r.seed;
  options.dataDir = dir.path();
  GameBootstrap game(options);
  DismountError error;
  Watch* watch = nullptr;
  std::optional<DismountResult> result = runHeadlessDismount(game, r, error, [&](GameBootstrap& g) {
    watch = &g.engine().scene().createObject("Watch").template addComponent<Watch>();
  });
  EXPECT_TRUE(result) << error.message;
  EXPECT_NE(watch, nullptr);
  if (!result || !watch) return std::nullopt;
  read(*watch);
  return result;
}

}  // namespace rf::testing
