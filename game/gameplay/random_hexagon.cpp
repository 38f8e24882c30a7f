/*
 * Scatters the children of a decoration group over a level's bounds, one independent x and y per
 * child. The version without arguments only looks up the current level and passes it on.
 */
#include "game/gameplay/random_hexagon.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"

namespace rf {

namespace {

/// Uniform over [lo, hi] with both ends reachable (24 bits of resolution).
float rangeInclusive(Random& random, float lo, float hi) {
  // The shift keeps the top 24 bits, 0 to 16777215; dividing by 2^24 - 1 lets t reach exactly 1.
  // For -10 to 10, draw 0 gives -10 and draw 16777215 gives 10.
  constexpr double kSteps = double((1u << 24) - 1);
  double t = double(random.nextU64() >> 40) / kSteps;
  return static_cast<float>(lo + (double(hi) - lo) * t);
}

}  // namespace

void RandomHexagon::describe(Fields<RandomHexagon>&) {}

void RandomHexagon::Reposition() {
  auto* gc = GameController::instance(engine());
  Level* level = gc ? gc->currentLevel.get() : nullptr;
  if (!level) {
    log::error("decorations '{}': no current level to scatter in", gameObject().name());
    return;
  }
  Reposition(*level);
}

void RandomHexagon::Reposition(const Level& level) {
  auto& random = engine().random();
  for (auto* child : transform().children()) {
    float x = rangeInclusive(random, level.xBound.x, level.xBound.y);
    float y = rangeInclusive(random, level.yBound.x, level.yBound.y);
    child->setLocalPosition({x, y, 0});
  }
}

}  // namespace rf
