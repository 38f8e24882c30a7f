/*
 * Places an object relative to its target's world position, at once in update or, for the drifting
 * camera, by limited steps in lateUpdate. The target is resolved anew in each call, and while it
 * resolves to nothing the object stays where it was.
 */
#include "game/gameplay/followers.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace rf {

void ZOR_FollowTarget::describe(Fields<ZOR_FollowTarget>& f) {
  f("target", &ZOR_FollowTarget::target)("offset", &ZOR_FollowTarget::offset);
}

void ZOR_FollowTarget::update() {
  if (const GameObject* t = target.get()) transform().setPosition(t->transform().position() + offset);
}

void ZOR_CamFollower::describe(Fields<ZOR_CamFollower>& f) {
  f("target", &ZOR_CamFollower::target)("offset", &ZOR_CamFollower::offset)("minDis", &ZOR_CamFollower::minDis)(
      "smoothSpeed", &ZOR_CamFollower::smoothSpeed)("z", &ZOR_CamFollower::z);
}

void ZOR_CamFollower::start() {
  if (const GameObject* t = target.get()) transform().setPosition(t->transform().position());
}

void ZOR_CamFollower::lateUpdate() {
  const GameObject* t = target.get();
  if (!t) return;
  const Vec3 at = transform().position();
  const Vec3 goal = t->transform().position() + offset;
  // The distance is measured to the target itself, not to the goal, and includes depth.
  if ((t->transform().position() - at).length() <= minDis) return;
  // Toward the goal by at most one step; never past it.
  const Vec3 d = goal - at;
  const float step = smoothSpeed * engine().time().deltaTime();
  const float len = d.length();
  // With smoothSpeed 30 and a 0.02 second frame the step is 0.6: a goal 3 away is approached by a
  // fifth, one 0.5 away is taken exactly, which also keeps a zero length out of the division.
  const Vec3 moved = len <= step ? goal : at + d * (step / len);
  transform().setPosition(Vec3{moved.x, moved.y, z});
}

void CameraDemoPack::describe(Fields<CameraDemoPack>& f) {
  f("target", &CameraDemoPack::target)("modY", &CameraDemoPack::modY)("yModValue", &CameraDemoPack::yModValue);
}

void CameraDemoPack::update() {
  const GameObject* t = target.get();
  if (!t) return;
  const Vec3 at = t->transform().position();
  transform().setPosition(Vec3{at.x, at.y + (modY ? yModValue : 0), -10});
}

}  // namespace rf
