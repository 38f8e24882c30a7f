// Poses and per-step motion: taking over moved transforms before a step, writing the
// bodies' poses back after it, and the extras applied inside it.
#include "engine/physics/world_impl.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

// Counts the ancestors: 0 for a root, 2 for a grandchild. writeBack sorts by this number.
int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// Leaves scale out, since a Bullet transform holds rotation and position only; syncPoses watches
// scale separately.
btTransform WorldImpl::objectPose(const Transform& t) const {
  return btTransform(zRotation(t.rotation()), toBt(t.position()));
}

// Bullet stores the pose of the centre of mass, so this steps back to the object's origin. With
// comLocal (1, 0) and the body at (0, 1) turned by 90 degrees, the origin is (0, 0).
// setBodyObjectPose does the reverse.
btTransform WorldImpl::bodyObjectPose(const BodyState& s) const {
  return s.body->getWorldTransform() * translation(-toBt(s.comLocal));
}

void WorldImpl::setBodyObjectPose(BodyState& s, const btTransform& pose, bool kinematicMove) {
  btTransform com = pose * translation(toBt(s.comLocal));
  s.body->setWorldTransform(com);
  // Bullet gets a kinematic body's velocity from the difference between its interpolation and
  // world transforms, so a kinematic move must leave the old one in place. For other bodies both
  // are set, which makes the move a jump.
  if (!kinematicMove) s.body->setInterpolationWorldTransform(com);
  if (s.inWorld) world->updateSingleAabb(s.body.get());
  placeTriggers(s, pose);
}

// Triggers of a body are separate Bullet objects, so they have to be carried along by hand using
// their pose relative to the body.
void WorldImpl::placeTriggers(BodyState& s, const btTransform& pose) {
  for (ColliderState* t : s.triggers)
    if (t->object) {
      t->object->setWorldTransform(pose * t->local);
      if (t->inWorld) world->updateSingleAabb(t->object.get());
    }
}

// Takes over a transform moved from outside the simulation. The stamp shows whether anything in
// the parent chain changed; if not, the body keeps its pose and is not woken.
void WorldImpl::syncBody(BodyState& s) {
  Transform& t = s.rb->transform();
  uint64_t st = chainStamp(&t);
  if (st == s.stamp) return;
  s.stamp = st;
  setBodyObjectPose(s, objectPose(t), s.rb->isKinematic_);
  s.writtenRotation = t.rotation();
  wake(s);
}

void WorldImpl::recordPreVelocities() {
  for (auto& b : bodies) b->preVelocity = b->body->getLinearVelocity();
}

void WorldImpl::integrateExtras(float dt) {
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld || s.rb->isKinematic_ || !s.body->isActive()) continue;
    btRigidBody& b = *s.body;
    RigidBody& rb = *s.rb;
    btVector3 v = b.getLinearVelocity();
    btVector3 w = b.getAngularVelocity();
    // Dividing by 1 + drag * dt can slow a body but never turn it round: drag 4 with dt 0.5 leaves
    // a third of the speed, where v * (1 - drag * dt) would give -v.
    if (rb.drag_ > 0) v *= 1.0f / (1.0f + rb.drag_ * dt);
    if (rb.angularDrag_ > 0) w *= 1.0f / (1.0f + rb.angularDrag_ * dt);
    float speed = w.length();
    // Scales the vector, so the axis is kept. The second test prevents a division by zero.
    if (speed > rb.maxAngularVelocity_ && speed > 0) w *= rb.maxAngularVelocity_ / speed;
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
  }
}

// Brings physics up to date with the scene before a step: first the bodies and their colliders,
// then static and trigger colliders. Larger changes are only flagged along the way, and prepare()
// runs once at the end with all flags raised.
void WorldImpl::syncPoses() {
  using Role = ColliderState::Role;
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld) continue;
    Transform& t = s.rb->transform();
    if (chainStamp(&t) != s.stamp) {
      // A new pose alone can be copied over, but a new scale changes the size of the shapes.
      if (!(t.lossyScale() == s.scale)) {
        s.shapeDirty = true;
        anyShapeDirty = true;
      }
      syncBody(s);
    }
    for (ColliderState* p : s.obj.colliders) {
      Transform& ct = p->collider->transform();
      if (&ct != &t && chainStamp(&ct, &t) != p->stamp) {
        // Moved within the body (or out of it): rebuild the compound, and reassign in case.
        structureDirty = true;
        s.shapeDirty = true;
        anyShapeDirty = true;
      }
      // Compared outside the stamp test, so a layer change on an object that has not moved is
      // noticed too.
      int layer = ct.gameObject().layer();
      if (layer != p->layer) {
        p->layer = layer;
        refreshObject(s.body.get());
      }
    }
  }
  for (auto& cp : colliders) {
    ColliderState& c = *cp;
    if (c.role != Role::Static && c.role != Role::Trigger) continue;
    Transform& ct = c.collider->transform();
    // A trigger owned by a body is stamped relative to that body, so riding along with it does not
    // count as a move.
    uint64_t st = c.owner ? chainStamp(&ct, &c.owner->rb->transform()) : chainStamp(&ct);
    if (st != c.stamp) {
      structureDirty = true;  // it may have moved under (or out of) a body
      placeStaticOrTrigger(c);
    }
    int layer = ct.gameObject().layer();
    if (layer != c.layer) {
      c.layer = layer;
      refreshObject(c.object.get());
    }
  }
  prepare();
}

// Copies the simulated poses to the transforms. Kinematic bodies are left out because their
// transforms lead and physics follows.
void WorldImpl::writeBack() {
  // Parents first, so a child's world pose is not moved again by its parent's write.
  writeOrder.clear();
  int minDepth = 1 << 30, maxDepth = 0;
  for (auto& bp : bodies) {
    if (!bp->inWorld || bp->rb->isKinematic_) continue;
    int d = depthOf(bp->rb->transform());
    minDepth = std::min(minDepth, d);
    maxDepth = std::max(maxDepth, d);
    writeOrder.emplace_back(d, bp.get());
  }
  // Bodies that all share one depth need no sorting.
  if (minDepth != maxDepth)
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [d, s] : writeOrder) {
    // A sleeping body has not moved; it is written only when a parent moved its transform.
    if (!s->body->isActive() && (d == 0 || chainStamp(&s->rb->transform()) == s->stamp)) continue;
    btTransform pose = bodyObjectPose(*s);
    float deg = zDegrees(pose.getRotation());
    // Adds the shortest turn to the last written angle, so the rotation runs on through full
    // turns: from 350, a body now at 10 is written as 370.
    deg = s->writtenRotation + deltaAngle(s->writtenRotation, deg);
    s->rb->transform().setPositionAndRotation(fromBt(pose.getOrigin()), deg);
    s->writtenRotation = deg;
    for (ColliderState* t : s->triggers)
      if (t->object) t->object->setWorldTransform(pose * t->local);
  }
  // A separate loop, because writing a parent also changes the stamps of its children. Stamps
  // taken earlier would make syncPoses mistake these writes for moves from outside.
  for (auto& bp : bodies)
    if (bp->inWorld) bp->stamp = chainStamp(&bp->rb->transform());
  // The triggers above were moved without refreshing their bounding boxes; prepareQuery catches up
  // when a query needs them.
  aabbsStale = true;
}

}  // namespace rf::physics
