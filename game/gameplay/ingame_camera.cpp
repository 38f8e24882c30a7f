#include "game/gameplay/ingame_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/base/is_visible_by_cam.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/level.h"
#include "game/gameplay/slow_time_on_hit.h"

namespace rf {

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
  _followPosition = _transform->position();
}

namespace {

/// Whether `part` still hangs on `root` through joints that have not torn.
bool hangsOn(const DollPart* part, const DollPart* root) {
  // A doll is a tree of a dozen parts; the bound only guards against a template that
  // joins its parts in a ring.
  for (int depth = 0; part && depth < 64; part = part->connected.get(), ++depth) {
    if (part == root) return true;
    if (part->teared) return false;
  }
  return false;
}

}  // namespace

Doll* IngameCamera::followedDoll() const {
  GameController* gc = GameController::instance(engine());
  return gc ? gc->currentDoll.get() : nullptr;
}

Transform* IngameCamera::dollTarget() const {
  Doll* doll = followedDoll();
  if (!doll) return nullptr;
  Transform* spine = doll->transformToFollow();
  // Torn apart at the waist, the doll is where its hip is: the end of the dismount waits
  // for the hip to rest, and the hip is what the camera keeps in frame.
  DollPart* hip = doll->hip.get();
  if (spine && hip && !hangsOn(spine->gameObject().getComponent<DollPart>(), hip)) return &hip->transform();
  return spine;
}

RigidBody* IngameCamera::rigibodySpine() const {
  Transform* t = dollTarget();
  return t ? t->gameObject().getComponent<RigidBody>() : nullptr;
}

void IngameCamera::fixedUpdate() {
  Camera* c = cam.get();
  if (!c) return;
  float dt = engine().time().fixedDeltaTime();
  if (propsView) {
    framePropSlots(*c, dt);
    // Back in follow mode the camera eases from wherever the slots left it.
    _shakeOffset = {};
    _followVelocity = {};
  } else {
    followDoll(*c, dt);
  }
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
  // Whatever the window's shape, every slot (with its margin) stays in view.
  if (c.aspect > 0) targetSize = std::max(targetSize, std::max(0.5f * h, 0.5f * w / c.aspect));
  c.orthographicSize = smoothDamp(c.orthographicSize, targetSize, sizeVelocity, smooth, 300, dt);
  Vec3 target{(minX + maxX) * camOffset, (minY + maxY) * camOffset, -10};
  _transform->setPosition(smoothDamp(pos, target, posVelocity, smooth, 600, dt));
}

namespace {

/// A followed point that moves further than this in one step was put somewhere new (a
/// respawn or a restart), not flown there.
constexpr float kJumpDistance = 15;
/// Margin of the whole view kept clear around the doll and its vehicle when framed at rest.
constexpr float kFrameMargin = 0.05f;
/// Seconds over which the lead follows a change of the doll's velocity.
constexpr float kLeadEase = 0.2f;
/// The framed region: the central 70% of the view.
constexpr float kRegionLow = 0.15f, kRegionHigh = 0.85f;

}  // namespace

Vec3 IngameCamera::restingPosition(Vec3 target, float ortho) const {
  return Vec3{target.x, target.y - (1 - 2 * dollScreenY) * ortho, _followPosition.z};
}

bool IngameCamera::inFramedRegion(Vec3 world) const {
  const Camera* c = cam.get();
  if (!c || c->orthographicSize <= 0) return false;
  // Screen fractions, x from the left and y from the top, of the view as drawn.
  const Vec3 at = _transform ? _transform->position() : Vec3{};
  const float sx = 0.5f + (world.x - at.x) / (2 * c->halfWidth());
  const float sy = 0.5f - (world.y - at.y) / (2 * c->orthographicSize);
  return sx >= kRegionLow && sx <= kRegionHigh && sy >= kRegionLow && sy <= std::min(kRegionHigh, controlsTop);
}

float IngameCamera::framingSize() const {
  GameController* gc = GameController::instance(engine());
  Transform* target = dollTarget();
  const Camera* c = cam.get();
  if (!gc || !target || !c || c->aspect <= 0) return 0;
  const Vec3 spine = target->position();
  float size = 0;
  auto fit = [&](const Bounds& b) {
    // Horizontally the view is centred on the spine; vertically the spine rests at
    // `dollScreenY`, so room above and below it differ.
    const float dx = std::max(std::fabs(b.min().x - spine.x), std::fabs(b.max().x - spine.x));
    size = std::max(size, dx / ((1 - 2 * kFrameMargin) * c->aspect));
    const float above = b.max().y - spine.y, below = spine.y - b.min().y;
    if (above > 0) size = std::max(size, above / (2 * std::max(0.05f, dollScreenY - kFrameMargin)));
    if (below > 0) size = std::max(size, below / (2 * std::max(0.05f, controlsTop - dollScreenY)));
  };
  std::vector<GameObject*> roots;
  if (gc->currentDoll) roots.push_back(&gc->currentDoll->gameObject());
  if (gc->currentVehicle) roots.push_back(&gc->currentVehicle->gameObject());
  for (GameObject* root : roots)
    for (Collider* col : root->getComponentsInChildren<Collider>())
      if (!col->isTrigger()) fit(col->bounds());
  return size;
}

bool IngameCamera::loadoutBounds(Vec3& lo, Vec3& hi) const {
  GameController* gc = GameController::instance(engine());
  if (!gc) return false;
  bool any = false;
  std::vector<GameObject*> roots;
  if (gc->currentDoll) roots.push_back(&gc->currentDoll->gameObject());
  if (gc->currentVehicle) roots.push_back(&gc->currentVehicle->gameObject());
  for (GameObject* root : roots)
    for (Collider* col : root->getComponentsInChildren<Collider>()) {
      if (col->isTrigger()) continue;
      const Bounds b = col->bounds();
      lo = any ? Vec3{std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), 0} : b.min();
      hi = any ? Vec3{std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), 0} : b.max();
      any = true;
    }
  return any;
}

bool IngameCamera::startView(float restSize, Vec3& position, float& size) const {
  GameController* gc = GameController::instance(engine());
  const Camera* c = cam.get();
  Level* level = gc ? gc->currentLevel.get() : nullptr;
  if (!level || !c || c->aspect <= 0 || level->points.size() < 2 || !level->points[1]) return false;
  Vec3 lo, hi;
  if (!loadoutBounds(lo, hi)) return false;
  // The doll and its vehicle, and what the course first leads to, with a margin round it.
  constexpr float kAimMargin = 2;
  const Vec3 aim = level->points[1]->transform().position();
  const Vec3 boxLo{std::min(lo.x, aim.x - kAimMargin), std::min(lo.y, aim.y - kAimMargin), 0};
  const Vec3 boxHi{std::max(hi.x, aim.x + kAimMargin), std::max(hi.y, aim.y + kAimMargin), 0};
  const float left = startViewLeft, right = std::max(startViewLeft + 0.05f, startViewRight);
  const float top = startViewTop, bottom = std::max(startViewTop + 0.05f, startViewBottom);
  const float needed = std::max((boxHi.x - boxLo.x) / ((right - left) * 2 * c->aspect),
                                (boxHi.y - boxLo.y) / ((bottom - top) * 2));
  size = clamp(needed, restSize, std::max(restSize, restSize * startZoomLimit));
  // Fitted, the box sits in the middle of the free part; too big for it, the doll's corner
  // stays put and the rest runs off toward the aim.
  const float hw = size * c->aspect;
  float x = (boxLo.x + boxHi.x) / 2 + (0.5f - (left + right) / 2) * 2 * hw;
  float y = (boxLo.y + boxHi.y) / 2 - (1 - (top + bottom)) * size;
  if (needed > size) {
    x = aim.x >= lo.x ? lo.x + (0.5f - left) * 2 * hw : hi.x - (right - 0.5f) * 2 * hw;
    y = aim.y <= hi.y ? hi.y - (1 - 2 * top) * size : lo.y + (2 * bottom - 1) * size;
  }
  position = {x, y, _followPosition.z};
  return true;
}

void IngameCamera::snapToDoll() {
  Doll* doll = followedDoll();
  Transform* target = dollTarget();
  Camera* c = cam.get();
  if (!doll || !target || !c || !_transform) return;
  _followPosition = _transform->position() - _shakeOffset;
  _shakeOffset = {};
  c->orthographicSize = std::min(std::max(zoomVal * _originOrtho, framingSize()), std::max(maxZoom, framingSize()));
  _orthoVelocity = 0;
  _followVelocity = {};
  _leadVelocity = {};
  _followPosition = restingPosition(target->position(), c->orthographicSize);
  _transform->setPosition(_followPosition);
  _followed = &doll->gameObject();
  _lastTarget = target->position();
}

void IngameCamera::keepInside(Camera& c, Vec3 world, Vec3 velocity) {
  const float hw = c.halfWidth(), hh = c.orthographicSize;
  if (hw <= 0 || hh <= 0) return;
  const float left = kRegionLow + pushMargin, right = kRegionHigh - pushMargin;
  const float top = kRegionLow + pushMargin, bottom = std::min(kRegionHigh, controlsTop) - pushMargin;
  const float sx = 0.5f + (world.x - _followPosition.x) / (2 * hw);
  const float sy = 0.5f - (world.y - _followPosition.y) / (2 * hh);
  // Pushed, the camera takes the doll's speed in that direction, so the ease carries on
  // from there without a jolt.
  const float clampedX = clamp(sx, left, right), clampedY = clamp(sy, top, std::max(top, bottom));
  if (clampedX != sx) {
    _followPosition.x = world.x - (clampedX - 0.5f) * 2 * hw;
    _followVelocity.x = velocity.x;
  }
  if (clampedY != sy) {
    _followPosition.y = world.y - (0.5f - clampedY) * 2 * hh;
    _followVelocity.y = velocity.y;
  }
}

void IngameCamera::followDoll(Camera& c, float dt) {
  Doll* doll = followedDoll();
  Transform* target = dollTarget();
  if (!doll || !target) return;
  Vec3 goal = target->position();
  // Whoever else moved the camera since the last step (a script, a test) is respected.
  _followPosition = _transform->position() - _shakeOffset;
  _shakeOffset = {};
  // A new doll snaps the camera; the same doll's target moving from spine to hip does not.
  if (_followed.get() != &doll->gameObject() ||
      std::hypot(goal.x - _lastTarget.x, goal.y - _lastTarget.y) > kJumpDistance) {
    snapToDoll();
    return;
  }
  _lastTarget = goal;
  float maxSpeed = moveForwardVal;
  RigidBody* body = rigibodySpine();
  if (GameData::of(engine()).gameMode == GameMode::EDITOR && body && body->velocity().length() > 100) maxSpeed *= 1.7f;

  // The size first: where the doll rests on screen depends on it. The zoom grows with how
  // far the doll is from its resting place, which a moving doll is by about its speed
  // times the follow time.
  const Vec3 rest = restingPosition(goal, c.orthographicSize);
  const float d = std::hypot(rest.x - _followPosition.x, rest.y - _followPosition.y);
  GameController* gc = GameController::instance(engine());
  const bool flying = gc && gc->State() == GAMESTATE::SIMULATING;
  // Before the launch the doll and its vehicle stay whole in view.
  const float floor = flying ? 0 : framingSize();
  Vec3 startAt;
  float startSize = 0;
  const bool aiming = gc && gc->State() == GAMESTATE::PREGAME_READY &&
                      startView(std::max(zoomVal * _originOrtho, floor), startAt, startSize);
  _newOrtho = clamp(zoomVal * _originOrtho * (d * _zoom + 1), 0, std::max(maxZoom, floor));
  if (GameTimeManager* tm = GameTimeManager::instance(engine()); flying && tm && tm->isSlowMotionRunning())
    _newOrtho *= slowZoom;
  _newOrtho = std::max(_newOrtho, floor);
  if (aiming) _newOrtho = startSize;
  c.orthographicSize =
      smoothDamp(c.orthographicSize, _newOrtho, _orthoVelocity, time, std::numeric_limits<float>::infinity(), dt);
  if (aiming) {
    const float z = _followPosition.z;
    _followPosition = smoothDamp(_followPosition, startAt, _followVelocity, followTime, maxSpeed, dt);
    _followPosition.z = z;
    _transform->setPosition(_followPosition);
    _newPosition = _followPosition;
    return;
  }

  if (body) _leadVelocity = _leadVelocity + (body->velocity() - _leadVelocity) * std::min(1.0f, dt / kLeadEase);
  Vec3 ahead = goal + _leadVelocity * leadTime;
  const float z = _followPosition.z;
  _followPosition = smoothDamp(_followPosition, restingPosition(ahead, c.orthographicSize), _followVelocity, followTime,
                               maxSpeed, dt);
  _followPosition.z = z;
  // The hip is where the doll is seen to be; kept in frame where it will be after this step.
  GameObject* hipObj = gc && gc->currentDoll && gc->currentDoll->hip ? &gc->currentDoll->hip->gameObject() : nullptr;
  if (hipObj) {
    Vec3 v = body ? body->velocity() : Vec3{};
    if (RigidBody* hipBody = hipObj->getComponent<RigidBody>()) v = hipBody->velocity();
    keepInside(c, hipObj->transform().position() + v * dt, v);
  }
  keepInside(c, goal, body ? body->velocity() : Vec3{});

  if (_shakeStrength > 0 && engine().time().timeScale() > 0) {
    Random& rnd = _shakeRandom;
    _shakeOffset.x = rnd.range(-_shakeStrength, _shakeStrength);
    _shakeOffset.y = rnd.range(-_shakeStrength, _shakeStrength);
  }
  _newPosition = _followPosition + _shakeOffset;
  _transform->setPosition(_newPosition);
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
