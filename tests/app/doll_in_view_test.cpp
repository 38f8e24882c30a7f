// The camera as the player sees it: in headless dismounts on the shipped levels the doll's
// hip stays in the framed part of the portrait view, on foot and on vehicles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_dismount.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/shipped_content.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

DismountResult run(int level, float power, std::optional<int> vehicle, const FrameHook& beforeLaunch = {}) {
  testing::TempDir dir;
  DismountRequest r;
  r.level = level;
  r.power = power;
  r.vehicle = vehicle;
  r.dataDir = dir.path();
  DismountError error;
  std::optional<DismountResult> result = runHeadlessDismount(r, error, beforeLaunch);
  EXPECT_TRUE(result) << error.message;
  return result.value_or(DismountResult{});
}

TEST(DollInView, TheHipStaysFramedOnEveryLevelOnFootAndOnVehicles) {
  struct Case {
    int level;
    float power;
    std::optional<int> vehicle;
  };
  // A spread over the shipped content: every level, weak to full launches, small and
  // big vehicles.
  const Case cases[] = {{0, 1, std::nullopt},
                        {1, 0.6f, std::nullopt},
                        {2, 0.2f, std::nullopt},
                        {3, 1, 2},
                        {4, 0.6f, 5},
                        {0, 0.2f, 9},
                        {1, 1, 12},
                        {2, 0.6f, 17},
                        {3, 0.2f, 14},
                        {4, 1, std::nullopt},
                        {4, 0.2f, 1},
                        {2, 1, 7}};
  for (const Case& c : cases) {
    const DismountResult r = run(c.level, c.power, c.vehicle);
    EXPECT_GE(r.dollInView, 0.97) << "level " << c.level << " power " << c.power << " vehicle "
                                  << c.vehicle.value_or(-1);
    EXPECT_GT(r.gameSeconds, 1) << "a flight was judged";
  }
}

/// What a watch on the camera saw of a flight; it outlives the game it watched.
struct CameraTrace {
  int frames = 0;
  /// The camera's largest change of velocity from one frame to the next (units/s²),
  /// leaving out the frames a shake moves it on purpose.
  float worstAcceleration = 0;
};

/// Watches the gameplay camera once a frame, after every step of the frame has run.
class CameraWatch : public Behaviour {
 public:
  static void describe(Fields<CameraWatch>&) {}
  void lateUpdate() override {
    GameController* gc = GameController::instance(engine());
    const IngameCamera* cam = gc ? gc->iCamera.get() : nullptr;
    if (!cam || gc->State() != GAMESTATE::SIMULATING) return;
    const float dt = engine().time().deltaTime();
    const Vec3 at = transform().position();
    // A shake's offset lingers a frame or two after it ends.
    sinceShake = cam->shakeStrength() > 0 ? 0 : sinceShake + 1;
    if (seen >= 2 && sinceShake > 3 && dt > 0) {
      const Vec3 a = (at - before * 2 + beforeThat) * (1 / (dt * dt));
      trace->worstAcceleration = std::max(trace->worstAcceleration, std::hypot(a.x, a.y));
      ++trace->frames;
    }
    ++seen;
    beforeThat = before;
    before = at;
  }
  CameraTrace* trace = nullptr;
  int seen = 0, sinceShake = 100;
  Vec3 before, beforeThat;
};

/// Above any change of pace the doll's own flights ask of the camera (landings, glove
/// punches), far below a snap onto a point a few units away.
constexpr float kSmoothAcceleration = 2500;

TEST(DollInView, TheHipStaysFramedWhenTheDollIsTornApartAtTheWaist) {
  struct Case {
    int level;
    float power;
    std::optional<int> vehicle;
    const char* what;
  };
  // Runs in which the spine tears off the hip and the pieces fly apart; a camera that
  // kept to the torso lost the hip for a sixth to more than half of each flight.
  const Case cases[] = {
      {29, 1, 0, "bicycle: a glove's punch sends the lone hip up out of the shaft the torso falls down"},
      {29, 1, 1, "ball: the same punch"},
      {40, 0.6f, 6, "ufo on the last level, weak launch"},
      {40, 1, 6, "ufo on the last level, full launch"},
      {20, 0.6f, 17, "motorbike"},
      {20, 0.8f, 17, "motorbike, a stronger launch"},
      {28, 0.6f, 13, "future bike"},
      {24, 0.6f, std::nullopt, "on foot, torn to pieces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " power " << c.power << " vehicle "
                                      << c.vehicle.value_or(-1) << " " << c.what);
    CameraTrace trace;
    const DismountResult r = run(c.level, c.power, c.vehicle, [&](GameBootstrap& game) {
      IngameCamera* cam = game.controller()->iCamera.get();
      ASSERT_NE(cam, nullptr);
      cam->gameObject().addComponent<CameraWatch>().trace = &trace;
    });
    const bool torn = std::find(r.tornParts.begin(), r.tornParts.end(), "Spine") != r.tornParts.end();
    EXPECT_TRUE(torn) << "the spine tore off the hip";
    if (!torn) continue;
    EXPECT_GE(r.dollInView, 0.97);
    EXPECT_GT(trace.frames, 60) << "the flight was watched";
    // The camera eases after the hip; it never snaps to it.
    EXPECT_LT(trace.worstAcceleration, kSmoothAcceleration);
  }
}

TEST(DollInView, ACameraThatCannotKeepUpIsCaught) {
  // The plain follow at five units a second, with nothing pushing the camera along.
  const DismountResult r = run(0, 1, std::nullopt, [](GameBootstrap& game) {
    IngameCamera* cam = game.controller()->iCamera.get();
    ASSERT_NE(cam, nullptr);
    cam->moveForwardVal = 5;
    cam->pushMargin = -1e6f;
  });
  EXPECT_LT(r.dollInView, 0.8);
  EXPECT_GT(r.dollInView, 0) << "the launch starts in frame";
}

/// A shipped level entered as the player enters it, waiting to launch.
class OnTheLevel : public ::testing::Test {
 protected:
  void enter(int level) {
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    game.emplace(o);
    Level* l = game->catalogue().findLevel(level);
    ASSERT_NE(l, nullptr);
    game->enterGameplay(*l);
    ASSERT_TRUE(game->loop().runUntil([&] { return gc().State() == GAMESTATE::PREGAME_READY; }, 1));
    game->loop().frame();
  }
  GameController& gc() { return *game->controller(); }
  IngameCamera& camera() { return *gc().iCamera; }
  /// Whether a point lies in the view with a margin (world units) to its edges.
  bool inView(Vec3 p, float margin) {
    const Camera::Bounds b = camera().cam->viewBounds();
    return p.x >= b.min.x + margin && p.x <= b.max.x - margin && p.y >= b.min.y + margin && p.y <= b.max.y - margin;
  }

  testing::TempDir dir;
  std::optional<GameBootstrap> game;
};

TEST_F(OnTheLevel, ThePropsViewShowsEverySlotOfEveryLevel) {
  int levelsWithSlots = 0;
  for (int level : testing::shippedLevelIds()) {
    SCOPED_TRACE("level " + std::to_string(level));
    enter(level);
    Level* l = gc().currentLevel.get();
    ASSERT_NE(l, nullptr);
    if (!l->hasPlacers()) continue;
    ++levelsWithSlots;
    gc().selectProps();
    ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_PROPS);
    game->loop().advance(1);
    for (const auto& slot : l->placers)
      if (slot) {
        EXPECT_TRUE(inView(slot->transform().position(), 1)) << slot->gameObject().name();
      }
  }
  EXPECT_GT(levelsWithSlots, 0);
}

TEST_F(OnTheLevel, AgainFramesTheDollAndItsVehicleAtOnce) {
  enter(0);
  // On foot, the bus, the cannon and the container: the big ones are framed whole too.
  for (int vehicle : {-1, 7, 3, 12}) {
    SCOPED_TRACE("vehicle " + std::to_string(vehicle));
    gc().createVehicle(vehicle);
    gc().startSimulate(1);
    game->loop().advance(3);  // flown far from the start
    gc().startNewGame();
    game->loop().frame();
    Doll* doll = gc().currentDoll.get();
    ASSERT_NE(doll, nullptr);
    EXPECT_TRUE(camera().inFramedRegion(doll->hip->transform().position()));
    // Every part of the doll and of its vehicle is in view.
    std::vector<GameObject*> roots{&doll->gameObject()};
    if (gc().currentVehicle) roots.push_back(&gc().currentVehicle->gameObject());
    for (GameObject* root : roots)
      for (Collider* c : root->getComponentsInChildren<Collider>()) {
        if (c->isTrigger()) continue;
        const Bounds b = c->bounds();
        EXPECT_TRUE(inView(b.min(), 0) && inView(b.max(), 0)) << c->gameObject().name();
      }
  }
}

class EveryCourse : public ::testing::TestWithParam<int> {};

TEST_P(EveryCourse, AFullLaunchAndAHalfPowerRideEachSettleInAMinuteScoredAndFramed) {
  struct Case {
    float power;
    std::optional<int> vehicle;
  };
  // On foot at full power, and the slow bicycle that stops wherever the course first
  // holds it (on a piston, in a jet): both must come to rest.
  for (const Case& c : {Case{1, std::nullopt}, Case{0.5f, 0}}) {
    SCOPED_TRACE(::testing::Message() << "power " << c.power << " vehicle " << c.vehicle.value_or(-1));
    const DismountResult r = run(GetParam(), c.power, c.vehicle);
    EXPECT_EQ(r.endedBy, "countdown");
    EXPECT_LE(r.gameSeconds, 60);
    if (c.power == 1) {
      EXPECT_GT(r.totalScore, 0);
    }
    EXPECT_GE(r.dollInView, 0.97);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryCourse, ::testing::ValuesIn(testing::shippedLevelIds()),
                         [](const ::testing::TestParamInfo<int>& i) { return "level" + std::to_string(i.param); });

}  // namespace
}  // namespace rf
