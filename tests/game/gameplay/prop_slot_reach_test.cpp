// Every prop slot of the shipped levels lies on the doll's way: some launch between power
// 0.3 and 1 brings a body part within reach of the slot, so whatever prop is put there can
// touch the doll.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/game/gameplay/game_start.h"
#include "tests/support/shipped_content.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {
namespace {

/// About the smallest reach of the props: the glove's fist and the saw's blade sit within
/// a couple of units of their slot.
constexpr float kReach = 2.5f;

class PropSlotReach : public ::testing::TestWithParam<int> {};

TEST_P(PropSlotReach, SomeLaunchBetweenPointThreeAndFullPowerPassesEverySlot) {
  const int levelID = GetParam();
  std::vector<float> closest;
  std::vector<float> bestPower;
  for (float power = 0.3f; power <= 1.0001f; power += 0.1f) {
    TempDir dir;
    GameBootstrap game(gameOptions(dir, 1));
    game.player().setLastDoll(0);
    game.player().setLastVehicle(-1);
    game.player().setLastKit(-1);
    enterLevel(game, levelID);
    GameController& gc = *game.controller();
    Level* level = gc.currentLevel.get();
    ASSERT_NE(level, nullptr);
    std::vector<Vec3> slots;
    for (auto& p : level->placers)
      if (p) slots.push_back(p->transform().position());
    if (slots.empty()) GTEST_SKIP() << "level " << levelID << " has no prop slots";
    closest.resize(slots.size(), std::numeric_limits<float>::infinity());
    bestPower.resize(slots.size(), 0);

    gc.startSimulate(power);
    game.loop().runUntil(
        [&] {
          if (gc.panelResetShown()) gc.SetDisablePanelReset();
          if (Doll* d = gc.currentDoll.get())
            for (DollPart* part : d->gameObject().getComponentsInChildren<DollPart>())
              for (size_t i = 0; i < slots.size(); ++i) {
                const float r = distance(part->transform().position(), slots[i]);
                if (r < closest[i]) {
                  closest[i] = r;
                  bestPower[i] = power;
                }
              }
          return gc.State() != GAMESTATE::SIMULATING;
        },
        40);
  }
  for (size_t i = 0; i < closest.size(); ++i)
    EXPECT_LE(closest[i], kReach) << "level " << levelID << " slot " << i << ": closest " << closest[i] << " at power "
                                  << bestPower[i];
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PropSlotReach, ::testing::ValuesIn(shippedLevelIds()),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

}  // namespace
}  // namespace rf::testing
