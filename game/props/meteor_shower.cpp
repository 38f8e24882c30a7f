/*
 * Runs numSpawn endless coroutines side by side, each repeating spawnMeteor() at its own random
 * period. The coroutines keep ticking outside a simulated dismount too; spawnMeteor() itself turns
 * those ticks into nothing.
 */
#include "game/props/meteor_shower.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/props/prop_support.h"

namespace rf {

void MeteorShower::describe(Fields<MeteorShower>& f) {
  f("meteor", &MeteorShower::meteor)("boundLeft", &MeteorShower::boundLeft)("boundRight", &MeteorShower::boundRight)(
      "numSpawn", &MeteorShower::numSpawn);
}

void MeteorShower::start() {
  // Without this, a second start() would leave the old schedules dropping meteors beside the new
  // ones.
  for (auto& h : schedules_) stopSequence(h);
  schedules_.clear();
  periods_.clear();
  for (int i = 0; i < numSpawn; ++i) {
    float period = engine().random().range(kMinPeriod, kMaxPeriod);
    periods_.push_back(period);
    schedules_.push_back(startSequence(schedule(period)));
  }
}

Sequence MeteorShower::schedule(float period) {
  co_await waitSeconds(kFirstDelay);
  for (;;) {
    spawnMeteor();
    co_await waitSeconds(period);
  }
}

void MeteorShower::spawnMeteor() {
  if (!props::simulating(engine())) return;
  GameObject* tpl = props::spawnTemplate(engine(), meteor, "MeteorShower");
  if (!tpl) return;
  Random& rnd = engine().random();
  Vec3 at = transform().position();
  // With the shower at x = 5 and the default bounds, x falls between -5 and 15.
  float x = at.x + rnd.range(boundLeft, boundRight);
  float s = rnd.range(0.75f, 1.0f);
  GameObject& m = scene().instantiate(*tpl, Vec3{x, at.y, 0}, 0);
  m.transform().setLocalScale(Vec3{s, s, s});
}

}  // namespace rf
