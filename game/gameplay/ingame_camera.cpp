#include "game/gameplay/ingame_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/base/is_visible_by_cam.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/slow_time_on_hit.h"

namespace rf {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * smoothTime;
  float change = clamp(current - target, -maxChange, maxChange);
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = (current - change) + (change + temp) * e;
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  float maxChange = maxSpeed * smoothTime;
  float len = change.length();
  if (len > maxChange) change = change * (maxChange / len);
  Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * e;
  Vec3 result = (current - change) + (change + temp) * e;
  if (dot(target - current, result - target) > 0) {
    result = target;
    velocity = {};
  }
  return result;
}

void IngameCamera::describe(Fields<IngameCamera>& f) {
  f("time", &IngameCamera::time)("_zoom", &IngameCamera::_zoom)("CameraSmoothTime", &IngameCamera::CameraSmoothTime)(
      "maxZoom", &IngameCamera::maxZoom)("camOffset", &IngameCamera::camOffset)("prefix", &IngameCamera::prefix)(
      "zoomVal", &IngameCamera::zoomVal)("moveForwardVal", &IngameCamera::moveForwardVal)(
      "ropeTargetPoint", &IngameCamera::ropeTargetPoint)("hookTargetPoint", &IngameCamera::hookTargetPoint)(
      "cam", &IngameCamera::cam);
}

void IngameCamera::awake() {
  propsView = false;
  _transform = &transform();
  if (!cam) cam = gameObject().getComponent<Camera>();
  if (!cam) {
    log::error("IngameCamera on '{}': no Camera on its object", gameObject().name());
    return;
  }
  _originOrtho = cam->orthographicSize;
}

Transform* IngameCamera::dollTarget() const {
  GameController* gc = GameController::instance(engine());
  if (!gc || !gc->currentDoll) return nullptr;
  return gc->currentDoll->transformToFollow();
}

RigidBody* IngameCamera::rigibodySpine() const {
  Transform* t = dollTarget();
  return t ? t->gameObject().getComponent<RigidBody>() : nullptr;
}

void IngameCamera::fixedUpdate() {
  Camera* c = cam.get();
  if (!c) return;
  float dt = engine().time().fixedDeltaTime();
  if (propsView)
    framePropSlots(*c, dt);
  else
    followDoll(*c, dt);
}

void IngameCamera::framePropSlots(Camera& c, float dt) {
  std::vector<Vec3> slots;
  for (auto& p : loadedPropPlacers)
    if (p) slots.push_back(p->transform().position());
  if (slots.empty()) return;

  const float smooth = CameraSmoothTime * engine().time().timeScale();
  Vec3 posVelocity;
  float sizeVelocity = 0;  // each step eases afresh
  Vec3 pos = _transform->position();
  if (slots.size() == 1) {
    Vec3 target{slots[0].x, slots[0].y, slots[0].z - 10};
    _transform->setPosition(smoothDamp(pos, target, posVelocity, smooth, 600, dt));
    c.orthographicSize = smoothDamp(c.orthographicSize, 50.0f, sizeVelocity, smooth, 300, dt);
    return;
  }
  float minX = slots[0].x, maxX = slots[0].x, minY = slots[0].y, maxY = slots[0].y;
  for (Vec3 s : slots) {
    minX = std::min(minX, s.x);
    maxX = std::max(maxX, s.x);
    minY = std::min(minY, s.y);
    maxY = std::max(maxY, s.y);
  }
  minX -= prefix;
  maxX += prefix;
  minY -= prefix;
  maxY += prefix;
  float w = maxX - minX, h = maxY - minY;
  // Tall layouts are framed by their height, wide ones by their width (the view is portrait).
  float s = 0.5f * (w <= h ? 1.5f * h : 0.85f * w);
  float targetSize = s >= 25 ? s : 20;
  c.orthographicSize = smoothDamp(c.orthographicSize, targetSize, sizeVelocity, smooth, 300, dt);
  Vec3 target{(minX + maxX) * camOffset, (minY + maxY) * camOffset, -10};
  _transform->setPosition(smoothDamp(pos, target, posVelocity, smooth, 600, dt));
}

void IngameCamera::followDoll(Camera& c, float dt) {
  Transform* target = dollTarget();
  if (!target) return;
  float step = moveForwardVal * dt;
  if (GameData::of(engine()).gameMode == GameMode::EDITOR) {
    RigidBody* body = rigibodySpine();
    if (body && body->velocity().length() > 100) step *= 1.7f;
  }
  Vec3 pos = _transform->position();
  Vec3 goal = target->position();
  _newPosition = moveTowards(pos, goal, step);
  _newPosition.z = pos.z;
  if (_shakeStrength > 0 && engine().time().timeScale() > 0) {
    Random& rnd = engine().random();
    _newPosition.x += rnd.range(-_shakeStrength, _shakeStrength);
    _newPosition.y += rnd.range(-_shakeStrength, _shakeStrength);
  }
  _transform->setPosition(_newPosition);

  float d = std::hypot(goal.x - _newPosition.x, goal.y - _newPosition.y);
  _newOrtho = clamp(zoomVal * _originOrtho * (d * _zoom + 1), 0, maxZoom);
  c.orthographicSize = smoothDamp(c.orthographicSize, _newOrtho, _orthoVelocity, time,
                                  std::numeric_limits<float>::infinity(), dt);
}

SequenceHandle IngameCamera::Shake(float duration, float strength) {
  return startSequence(shakeSequence(duration, strength));
}

Sequence IngameCamera::shakeSequence(float duration, float strength) {
  _shakeStrength = strength;
  co_await waitSeconds(duration);
  _shakeStrength = 0;
}

}  // namespace rf
