// Kits in whole dismounts on the real game: the use-kit button of a one-use bomb, and
// every kit used once in a seeded dismount that ends in time with every body in place.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/player/player_persistent_data.h"
#include "game/props/kit.h"
#include "game/props/missile.h"
#include "game/startup/game_bootstrap.h"
#include "tests/game/gameplay/game_start.h"
#include "tests/game/props/prop_fixture.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {
namespace {

// Builds a real game in its own temporary directory and enters a level with the chosen doll and
// kit. `dir` is declared before `game` because members are built in order and destroyed in
// reverse: the directory must exist before the game starts and outlast it.
struct KitGame {
  TempDir dir;
  GameBootstrap game;
  // The choices are stored on the player before `enterLevel`, so the level starts with them
  // already in place. The vehicle is always -1, and the prop test passes -1 as the kit too.
  KitGame(int level, int doll, int kit, uint64_t seed) : game(gameOptions(dir, seed)) {
    game.player().setLastDoll(doll);
    game.player().setLastVehicle(-1);
    game.player().setLastKit(kit);
    enterLevel(game, level);
  }
  GameController& gc() { return *game.controller(); }
};

TEST(KitButton, AOneUseBombHidesTheButtonAndIsGone) {
  KitGame k(0, 0, 0, 3);
  ASSERT_TRUE(k.gc().currentKit);
  // A `Ref` tests false once its object is gone, so this copy can show that the bomb itself was
  // destroyed, not just dropped by the controller.
  Ref<InstantiateObject> bomb = k.gc().currentKit;
  EXPECT_FALSE(k.gc().useKitOffered());
  k.gc().startSimulate(1);
  EXPECT_TRUE(k.gc().useKitOffered());
  k.game.loop().advance(0.5);
  k.gc().UseKit();
  // Checked before another frame runs: the button has to go within the `UseKit` call, while the
  // bomb is only expected to be gone after the next frame.
  EXPECT_FALSE(k.gc().useKitOffered());
  EXPECT_EQ(k.gc().useKitCount, 1);
  k.game.loop().frame();
  EXPECT_FALSE(bomb);
  // A late press (from a stale button) finds no kit and changes nothing.
  k.gc().UseKit();
  EXPECT_FALSE(k.gc().useKitOffered());
}

TEST(KitButton, AMissileThatBlowsUpBeforeItsUseWithdrawsTheButton) {
  KitGame k(0, 0, 1, 3);
  auto* missile = dynamic_cast<Missile*>(k.gc().currentKit.get());
  ASSERT_NE(missile, nullptr);
  k.gc().startSimulate(1);
  ASSERT_TRUE(k.gc().useKitOffered());
  missile->BlowUp();  // set off by something it hit
  // No frame runs after `BlowUp`, so the offer must be withdrawn during that call.
  EXPECT_FALSE(k.gc().useKitOffered());
}

struct DismountCase {
  int level;
  int doll;
  int kit;
  uint64_t seed;
  float useAt;  // game seconds after the launch
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `DismountCase`.
void PrintTo(const DismountCase& c, std::ostream* os) {
  *os << "level " << c.level << " doll " << c.doll << " kit " << c.kit << " seed " << c.seed;
}

class KitDismount : public ::testing::TestWithParam<DismountCase> {};

TEST_P(KitDismount, EndsInTimeWithEveryPositionFinite) {
  const DismountCase& c = GetParam();
  KitGame k(c.level, c.doll, c.kit, c.seed);
  GameController& gc = k.gc();
  ASSERT_TRUE(gc.currentKit);
  ASSERT_EQ(gc.currentKit->id, c.kit);
  Engine& e = k.game.engine();
  gc.startSimulate(1);
  // Read after the launch, so `useAt` excludes any time spent entering the level.
  const double launched = e.time().time();
  bool used = false, finite = true;
  int frames = 0;
  const bool ended = k.game.loop().runUntil(
      [&] {
        if (gc.State() == GAMESTATE::POSTGAME) return true;
        if (gc.panelResetShown()) gc.SetDisablePanelReset();
        // `used` is set along with the call, so later frames cannot use the kit again. With
        // `useAt` 0.6, the first frame at least 0.6 s after launch does it.
        if (!used && e.time().time() - launched >= c.useAt) {
          used = true;
          gc.UseKit();
        }
        // The scene is walked on frames 15, 30, 45 and so on. Once `finite` is false the `&&`
        // skips the walk, so one bad sample is remembered to the end.
        if (++frames % 15 == 0)
          finite = finite && [&] {
            for (GameObject* root : e.scene().roots())
              if (!PropWorld::finiteTree(*root)) return false;
            return true;
          }();
        return false;
      },
      200);
  // The limit of 200 lies well beyond the 90 second bound below, so a dismount that merely ends
  // late still reaches that check.
  ASSERT_TRUE(ended);
  EXPECT_TRUE(used);
  EXPECT_TRUE(finite);
  EXPECT_LE(gc.endTime() - gc.launchTime(), 90.0 + 0.1);
  // Covers the frames since the last sample and names the root that went wrong.
  for (GameObject* root : e.scene().roots()) EXPECT_TRUE(PropWorld::finiteTree(*root)) << root->name();
  EXPECT_EQ(gc.useKitCount, 1);
}

// Kits 0, 1 and 2 first run on the same level, doll and seed; the other cases vary all of these,
// and each kit gets at least two runs.
INSTANTIATE_TEST_SUITE_P(EveryKit, KitDismount,
                         ::testing::Values(DismountCase{0, 0, 0, 7, 0.6f}, DismountCase{0, 0, 1, 7, 0.4f},
                                           DismountCase{0, 0, 2, 7, 0.4f}, DismountCase{1, 3, 0, 11, 1.0f},
                                           DismountCase{2, 5, 1, 13, 1.5f}, DismountCase{3, 6, 2, 17, 0.8f},
                                           DismountCase{4, 1, 0, 19, 2.0f}));

// --- every prop of the pool in a slot --------------------------------------------------------

class PropInSlot : public ::testing::TestWithParam<int> {};

TEST_P(PropInSlot, EveryPropOfThePoolSitsInASlotAndPlaysThrough) {
  const int id = GetParam();
  // Declared before the game, so it already exists while the game starts and loads the level.
  LogCapture log;
  KitGame k(0, 0, -1, 23);
  GameController& gc = k.gc();
  ASSERT_TRUE(GameFlowData::findItem(k.game.catalogue().propPool, id)) << "prop " << id;
  Level* level = gc.currentLevel.get();
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->placers.empty());
  for (auto& slotRef : level->placers) {
    PropPlacer& slot = *slotRef;
    gc.placeProp(id, slot);
    ASSERT_TRUE(slot.currentProp) << "slot " << slot.gameObject().name();
    EXPECT_EQ(slot.currentProp->id, id);
    // Exact equality works because no frame has run since placement, so physics has not moved the
    // prop.
    EXPECT_EQ(slot.currentProp->transform().position(), slot.transform().position());
  }
  k.game.loop().frame();
  // The level reset puts a fresh copy of the same prop back into each slot.
  level->ResetLevel();
  k.game.loop().frame();
  for (auto& slotRef : level->placers) {
    ASSERT_TRUE(slotRef->currentProp);
    EXPECT_EQ(slotRef->currentProp->id, id);
  }

  gc.startSimulate(1);
  bool finite = true;
  int frames = 0;
  ASSERT_TRUE(k.game.loop().runUntil(
      [&] {
        if (gc.State() == GAMESTATE::POSTGAME) return true;
        if (gc.panelResetShown()) gc.SetDisablePanelReset();
        if (++frames % 15 == 0)
          for (GameObject* root : k.game.engine().scene().roots()) finite = finite && PropWorld::finiteTree(*root);
        return false;
      },
      200));
  EXPECT_TRUE(finite);
  EXPECT_LE(gc.endTime() - gc.launchTime(), 90.1);
  // The traps themselves never complain about their own content.
  for (const std::string& e : log.errorLines()) EXPECT_EQ(e.find("Prop"), std::string::npos) << e;
}

// `Range` leaves out its end, so this runs ids 0 to 8. A prop with a higher id needs the bound
// raised to be tested.
INSTANTIATE_TEST_SUITE_P(Pool, PropInSlot, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "prop" + std::to_string(i.param); });

}  // namespace
}  // namespace rf::testing
