#include "game/heroes/grappling.h"

#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"

namespace rf {

namespace {

/// Where a rope shot from `from` catches the level: the fan of rays runs from just below
/// straight ahead (the course runs to the right) down to straight below, and the first
/// ray that meets level geometry farther than `minDistance` away wins; failing that the
/// nearest catch of all. Nothing when every ray misses.
std::optional<Vec3> castRope(Engine& engine, Vec3 from, uint32_t mask, float minDistance) {
  PhysicsWorld* world = engine.get<PhysicsWorld>();
  if (!world) return std::nullopt;
  std::optional<RaycastHit> nearest;
  for (int degrees = -10; degrees >= -90; degrees -= 10) {
    const float a = static_cast<float>(degrees) * 3.14159265f / 180;
    auto hit = world->raycast(from, Vec3{std::cos(a), std::sin(a), 0}, heroes::kRopeReach, mask,
                              /*hitTriggers=*/false);
    if (!hit) continue;
    if (hit->distance > minDistance) return hit->point;
    if (!nearest || hit->distance < nearest->distance) nearest = hit;
  }
  if (nearest) return nearest->point;
  return std::nullopt;
}

void showRope(LineRenderer* line, bool shown) {
  if (line) line->visible = shown;
}

void setRope(LineRenderer* line, Vec3 a, Vec3 b) {
  if (!line) return;
  line->useWorldSpace = true;
  line->setPositionCount(2);
  line->setPosition(0, a);
  line->setPosition(1, b);
}

}  // namespace

// --- the swing ---

void Grapplingg::describe(Fields<Grapplingg>& f) {
  f("line", &Grapplingg::line)("moveSpeed", &Grapplingg::moveSpeed)("layerMask", &Grapplingg::layerMask)(
      "startPoint", &Grapplingg::startPoint);
}

void Grapplingg::start() {
  showRope(line.get(), false);
  rb = Ref<RigidBody>(gameObject().getComponent<RigidBody>());
}

void Grapplingg::StartSkill() {
  stopSequence(swing_);
  swing_ = startSequence(swing());
}

Sequence Grapplingg::swing() {
  // Without a catch the swing still runs its two seconds and shows nothing.
  targetPosition = Vec3{transform().position().x, transform().position().y, 0};
  if (LineRenderer* l = line.get()) l->setPositionCount(2);
  auto caught = castRope(engine(), transform().position(), layerMask, 0);
  if (caught) {
    targetPosition = *caught;
    showRope(line.get(), true);
    allowMove = true;
  }
  co_await waitSeconds(kSwingSeconds);
  allowMove = false;
  showRope(line.get(), false);
  swing_ = {};
}

void Grapplingg::update() {
  Vec3 from = startPoint ? startPoint->transform().position() : transform().position();
  setRope(line.get(), from, targetPosition);
  if (allowMove)
    if (RigidBody* body = rb.get()) body->setVelocity(Vec3{moveSpeed, 0, 0});
}

// --- the hook ---

void GrapplingHook::describe(Fields<GrapplingHook>& f) {
  f("line", &GrapplingHook::line)("moveSpeed", &GrapplingHook::moveSpeed)("layerMask", &GrapplingHook::layerMask);
}

void GrapplingHook::start() {
  showRope(line.get(), false);
  rb = Ref<RigidBody>(gameObject().getComponent<RigidBody>());
}

void GrapplingHook::StartSkill() {
  if (LineRenderer* l = line.get()) l->setPositionCount(2);
  // A catch closer than the stop distance would end the pull before it began.
  auto caught = castRope(engine(), transform().position(), layerMask, kStopDistance);
  if (!caught) return;
  targetPosition = *caught;
  showRope(line.get(), true);
  allowMove = true;
}

void GrapplingHook::update() {
  Vec3 at = transform().position();
  setRope(line.get(), at, targetPosition);
  if (allowMove)
    if (RigidBody* body = rb.get()) body->setVelocity((targetPosition - at) * moveSpeed);
  distance = (at - targetPosition).length();
  if (distance <= kStopDistance) {
    allowMove = false;
    showRope(line.get(), false);
  }
}

}  // namespace rf
