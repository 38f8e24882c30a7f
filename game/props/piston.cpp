/*
 * Drives a platform back and forth with one endless coroutine. start() settles the timing and
 * derives the speed before it starts moveSequence(), which calls moveBy() once per fixed step and
 * measures each stroke by the distance added up in moved_.
 */
#include "game/props/piston.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"

namespace rf {

void Piston::describe(Fields<Piston>& f) {
  f("mover", &Piston::mover)("amount", &Piston::amount)("time", &Piston::time)("delay", &Piston::delay)(
      "random", &Piston::random);
}

void Piston::start() {
  if (random) {
    time = engine().random().range(0.3f, 0.65f);
    delay = engine().random().range(0.0f, 0.12f);
  }
  // Written as a negation so that NaN is refused along with zero and negative times, before the
  // division below.
  if (!(time > 0)) {
    log::error("Piston '{}': stroke time {} is not positive; the piston stays still", gameObject().name(), time);
    return;
  }
  speed = amount / time;
  stopSequence(move_);
  if (!mover) {
    log::error("Piston '{}': no mover", gameObject().name());
    return;
  }
  move_ = startSequence(moveSequence());
}

void Piston::moveBy(float sign, float d) {
  RigidBody* rb = mover.get();
  if (!rb) return;
  // Moving a kinematic body's transform lets the next step sweep it there, so whatever
  // rides the platform is carried along.
  Transform& t = rb->transform();
  t.setPosition(t.position() + transform().up() * (sign * speed * d));
  moved_ += std::fabs(speed * d);
}

Sequence Piston::moveSequence() {
  if (RigidBody* rb = mover.get()) rb->transform().setLocalPosition(Vec3{});
  moved_ = 0;
  for (;;) {
    direction_ = -1;
    // A stroke ends on the first step that reaches `amount`. At speed 4 and a step of 0.03 each
    // move is 0.12, so a stroke of 2 takes 17 steps and covers 2.04.
    while (moved_ < amount) {
      co_await nextFixedStep();
      moveBy(-1, engine().time().fixedDeltaTime());
    }
    direction_ = 0;
    co_await waitSeconds(delay);
    moved_ = 0;
    direction_ = 1;
    while (moved_ < amount) {
      co_await nextFixedStep();
      moveBy(1, engine().time().fixedDeltaTime());
    }
    moved_ = 0;
  }
}

}  // namespace rf
