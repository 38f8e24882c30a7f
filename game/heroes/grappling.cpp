#include "game/heroes/grappling.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"
#include "game/base/gameplay_hooks.h"

namespace rf {

namespace {

/// The camera's rope (or hook) target point in world space, or nothing without one.
std::optional<Vec3> cameraTarget(Engine& engine, bool hook, std::string_view who) {
  GameplayHooks* h = gameplayHooks(engine);
  GameObject* point = h ? h->cameraTargetPoint(hook) : nullptr;
  if (!point) {
    log::error("{}: the gameplay camera has no {} target point", who, hook ? "hook" : "rope");
    return std::nullopt;
  }
  return point->transform().position();
}

/// Casts the rope from `from` toward `to`; the catch point, or nothing.
std::optional<Vec3> castRope(Engine& engine, Vec3 from, Vec3 to, uint32_t mask) {
  PhysicsWorld* world = engine.get<PhysicsWorld>();
  if (!world) return std::nullopt;
  auto hit = world->raycast(from, to - from, heroes::kRopeReach, mask, /*hitTriggers=*/false);
  if (!hit) return std::nullopt;
  return hit->point;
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
  // Without a target point the swing still runs its two seconds and shows nothing.
  auto p = cameraTarget(engine(), false, gameObject().name());
  stopSequence(swing_);
  swing_ = startSequence(swing(p.value_or(transform().position()), p.has_value()));
}

Sequence Grapplingg::swing(Vec3 p, bool aimed) {
  targetPosition = Vec3{p.x, p.y, 0};
  if (LineRenderer* l = line.get()) l->setPositionCount(2);
  std::optional<Vec3> caught;
  if (aimed) caught = castRope(engine(), transform().position(), targetPosition, layerMask);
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
  auto p = cameraTarget(engine(), true, gameObject().name());
  if (!p) return;
  targetPosition = Vec3{p->x, p->y, 0};
  if (LineRenderer* l = line.get()) l->setPositionCount(2);
  auto caught = castRope(engine(), transform().position(), targetPosition, layerMask);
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
