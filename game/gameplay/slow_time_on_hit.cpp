/*
 * Runs a one-shot sequence on the first trigger contact: slow motion, normal speed again, a pause,
 * then a showcase restart.
 */
#include "game/gameplay/slow_time_on_hit.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace rf {

void SlowTimeOnHit::onTriggerEnter(Collider&) {
  if (slowing_) return;
  slowing_ = true;
  startSequence(slowRun());
}

Sequence SlowTimeOnHit::slowRun() {
  Time& t = engine().time();
  t.setTimeScale(kSlowScale);
  t.setFixedDeltaTime(kSlowStep);
  // Waits in real time, since 10 scaled seconds at a scale of 0.1 would last 100 real ones.
  co_await waitRealtime(kSlowRealSeconds);
  t.setTimeScale(1);
  t.setFixedDeltaTime(kAfterStep);
  co_await waitSeconds(kAfterSeconds);
  if (auto* showcase = scene().findComponent<RestartableShowcase>())
    showcase->StartAgainCoro();
  else
    log::info("SlowTimeOnHit: no showcase in the scene to start again");
}

}  // namespace rf
