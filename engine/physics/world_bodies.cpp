// Shapes and bodies: the Bullet shapes behind colliders, the bodies they make up, and the
// objects of static colliders and triggers.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

/// Total volume of a body's parts and their volume-weighted centre in the object frame.
struct PartsVolume {
  float total = 0;
  btVector3 centre{0, 0, 0};
};

/// Mass is spread by volume, as if the body had one density; parts without volume put
/// the centre on the first part.
PartsVolume measureParts(const std::vector<ColliderState*>& parts) {
  // Volumes 1 at x = 0 and 3 at x = 4 sum to 12 over a total of 4, which puts the centre at x = 3.
  // An empty list gives zero volume and a centre at the object origin.
  PartsVolume v;
  for (const ColliderState* p : parts) {
    v.total += p->volume;
    v.centre += p->local.getOrigin() * p->volume;
  }
  if (v.total > 0) {
    v.centre /= v.total;
  } else if (!parts.empty()) {
    v.centre = parts[0]->local.getOrigin();
  }
  return v;
}

/// One part not turned against the body serves as the body's shape itself.
bool isSingleUnturnedPart(const std::vector<ColliderState*>& parts) {
  // The tolerance is in degrees. A turned part needs a compound around it, because a shape used
  // directly has no local transform to hold the turn.
  return parts.size() == 1 && std::abs(zDegrees(parts[0]->local.getRotation())) < 1e-6f;
}

/// Inertia about `com` (object frame) of the parts sharing `mass` by volume.
btVector3 partsInertia(const std::vector<ColliderState*>& parts, float mass, float totalVolume, const btVector3& com) {
  // A body without parts gets the inertia of a solid cube with sides of 1, mass / 12 * (1 + 1), so
  // that it can still be turned by torques.
  if (parts.empty()) return btVector3(1, 1, 1) * (mass / 6.0f);
  btVector3 inertia(0, 0, 0);
  for (const ColliderState* p : parts) {
    // A mass of 10 over volumes 1 and 3 splits into 2.5 and 7.5. If no part has volume the shares
    // are equal.
    float m = totalVolume > 0 ? mass * p->volume / totalVolume : mass / parts.size();
    btVector3 li;
    p->shape->calculateLocalInertia(m, li);
    // Parts turn about z only, which blends the x and y terms by the squares of cosine and sine
    // and leaves z alone; at 90 degrees x and y simply trade places.
    float a = zDegrees(p->local.getRotation()) * kDeg2Rad, c = std::cos(a), sn = std::sin(a);
    btVector3 d = p->local.getOrigin() - com;
    // The m * d terms are the parallel axis rule: a part of mass 2 that sits 3 along x from the
    // centre of mass adds 0 about x, 18 about y and 18 about z.
    inertia += btVector3(c * c * li.x() + sn * sn * li.y() + m * (d.y() * d.y() + d.z() * d.z()),
                         sn * sn * li.x() + c * c * li.y() + m * (d.x() * d.x() + d.z() * d.z()),
                         li.z() + m * (d.x() * d.x() + d.y() * d.y()));
  }
  return inertia;
}

}  // namespace

// Replaces the collider's shape, volume and recorded scale; on failure the shape stays null, which
// callers test. The old shape is freed straight away, so whatever uses it must be out of the
// Bullet world first. dismantleBody() and removeColliderObject() see to that before the calls in
// this file.
bool WorldImpl::buildShape(ColliderState& s, Vec3 lossyScale) {
  ShapeSpec geom;
  s.shape.reset();
  s.volume = 0;
  s.scale = lossyScale;
  s.shapeDirty = false;
  if (!s.collider->shapeSpec(lossyScale, geom)) {
    log::error("collider on '{}' has no volume; it is left out", s.collider->gameObject().name());
    return false;
  }
  switch (geom.kind) {
    case ShapeSpec::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(geom.halfExtents));
      float smallest = std::min({geom.halfExtents.x, geom.halfExtents.y, geom.halfExtents.z});
      // Caps the collision margin at a quarter of the thinnest half extent, at most 0.025 for a
      // plate with a half extent of 0.1. Bullet keeps the outer size of a box when its margin
      // changes.
      if (smallest * 0.25f < box->getMargin()) box->setMargin(smallest * 0.25f);
      s.volume = 8 * geom.halfExtents.x * geom.halfExtents.y * geom.halfExtents.z;
      s.shape = std::move(box);
      break;
    }
    case ShapeSpec::Kind::Sphere:
      s.shape = std::make_unique<btSphereShape>(geom.radius);
      s.volume = 4.0f / 3.0f * kPi * geom.radius * geom.radius * geom.radius;
      break;
    case ShapeSpec::Kind::Capsule: {
      // The height includes both round caps, while Bullet takes the length of the straight part
      // alone. Height 2 with radius 0.5 gives 1; height 0.8 gives 0, which is a sphere.
      float cyl = std::max(0.0f, geom.height - 2 * geom.radius);
      if (geom.direction == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(geom.radius, cyl);
      else if (geom.direction == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(geom.radius, cyl);
      else
        s.shape = std::make_unique<btCapsuleShape>(geom.radius, cyl);
      // A cylinder plus the two caps, which together make one full sphere.
      s.volume = kPi * geom.radius * geom.radius * (cyl + 4.0f / 3.0f * geom.radius);
      break;
    }
    case ShapeSpec::Kind::Convex: {
      auto hull = std::make_unique<btConvexHullShape>();
      hull->setMargin(0.01f);
      // Passing false puts off the bounding box update, so it is worked out once after the last
      // point and not once per point.
      for (Vec3 p : geom.points) hull->addPoint(toBt(p), false);
      hull->recalcLocalAabb();
      btVector3 mn, mx;
      hull->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 ext = mx - mn;
      // The bounding box, margin included, stands in for the hull's volume. It serves as this
      // part's weight when mass is shared out among the parts.
      s.volume = ext.x() * ext.y() * ext.z();
      s.shape = std::move(hull);
      break;
    }
  }
  return true;
}

void WorldImpl::removeBodyFromWorld(BodyState& s) {
  if (!s.inWorld) return;
  // Must come before the removal, while the contacts that show what is touching still exist.
  wakeTouching(s.body.get());
  world->removeRigidBody(s.body.get());
  s.inWorld = false;
}

void WorldImpl::addBodyToWorld(BodyState& s) {
  // A body flagged nonFinite is kept out of the simulation, and a body already in the world is not
  // added twice.
  if (s.inWorld || s.nonFinite) return;
  world->addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Forcing the state wakes the body even if it was asleep when it was taken out, and the cleared
  // timer makes it rest for the full time again before it sleeps.
  s.body->forceActivationState(ACTIVE_TAG);
  s.body->setDeactivationTime(0);
  s.inWorld = true;
  s.kinematicInWorld = s.rb->isKinematic_;
}

// Builds the Bullet body anew from its colliders and settings while keeping pose and motion. The
// order matters: the motion is read before anything is overwritten, the body leaves the world
// before its shapes are replaced, the parts are known before mass and centre are worked out, the
// freezes are set before carryOverVelocity() multiplies by them, and the return to the world comes
// after all of these.
void WorldImpl::rebuildBody(BodyState& s) {
  const bool wasInWorld = s.inWorld;
  const BodyMotion before = motionBeforeRebuild(s);
  dismantleBody(s);
  gatherParts(s);
  const PartsVolume volume = measureParts(s.obj.colliders);
  s.hasSingleShape = isSingleUnturnedPart(s.obj.colliders);
  // A lone part's shape turns about its own origin, so the centre of mass sits there.
  const btVector3 com = s.hasSingleShape ? s.obj.colliders[0]->local.getOrigin() : volume.centre;
  btCollisionShape* shape = assembleBodyShape(s, com);
  const float mass = massOf(s);
  const btVector3 inertia = partsInertia(s.obj.colliders, mass, volume.total, com);
  // massOf() returns a positive value for any setting, so this cannot divide by zero.
  s.inertiaPerMass = inertia.z() / mass;
  // Compared here because placeCentreOfMass() overwrites comLocal. Joint frames in Bullet are
  // measured from the centre of mass, so a shift makes them stale.
  const bool comMoved = !(toBt(s.comLocal) == com);
  const btTransform comPose = placeCentreOfMass(s, shape, com, before.objectPose);
  applyMassAndMode(s, mass, inertia);
  applyFreezes(s);
  applyGravity(s);
  applyMaterial(s);
  carryOverVelocity(s, before, comPose.getOrigin());
  returnToWorld(s, wasInWorld);
  placeTriggers(s, before.objectPose);
  if (comMoved) markJointsDirty(s);
}

BodyMotion WorldImpl::motionBeforeRebuild(const BodyState& s) const {
  const Transform& t = s.rb->transform();
  BodyMotion m;
  // Where the body is now: Bullet's pose unless the transform moved since the last write.
  m.objectPose = s.inWorld && chainStamp(&t) == s.stamp ? bodyObjectPose(s) : objectPose(t);
  m.com = s.body->getWorldTransform().getOrigin();
  m.linear = s.body->getLinearVelocity();
  m.angular = s.body->getAngularVelocity();
  return m;
}

void WorldImpl::dismantleBody(BodyState& s) {
  // The world refers to the compound through the body, so the body has to leave before the
  // compound is freed.
  removeBodyFromWorld(s);
  s.compound.reset();
  s.obj.colliders.clear();
  s.scale = s.rb->transform().lossyScale();
}

void WorldImpl::gatherParts(BodyState& s) {
  Transform& t = s.rb->transform();
  btTransform objInv = objectPose(t).inverse();
  for (auto& c : colliders) {
    if (c->role != ColliderState::Role::Part || c->owner != &s) continue;
    ColliderState& p = *c;
    Transform& ct = p.collider->transform();
    Vec3 scale = ct.lossyScale();
    // Shapes are rebuilt only when dirty, missing or at a new scale; a plain move of a part
    // changes just its local pose.
    if (p.shapeDirty || !p.shape || !(scale == p.scale)) buildShape(p, scale);
    // Pose of the part in the frame of the body's object. transformPoint() has already applied the
    // scale to the centre, so the pose holds rotation and offset alone.
    p.local = objInv * btTransform(zRotation(ct.rotation()), toBt(ct.transformPoint(p.collider->center())));
    p.stamp = chainStamp(&ct, &t);
    p.layer = ct.gameObject().layer();
    // Parts without volume have no shape and are left out, so later steps can use each listed
    // part's shape unchecked.
    if (p.shape) s.obj.colliders.push_back(&p);
  }
}

btCollisionShape* WorldImpl::assembleBodyShape(BodyState& s, const btVector3& com) {
  if (s.hasSingleShape) return s.obj.colliders[0]->shape.get();
  if (s.obj.colliders.empty()) return s.empty.get();
  s.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.obj.colliders.size()));
  // Bullet puts a body's origin at its centre of mass, so children are shifted back by it: with
  // the centre at x = 3, a part at x = 4 becomes a child at x = 1. The compound does not own the
  // child shapes; the collider states do.
  for (ColliderState* p : s.obj.colliders) s.compound->addChildShape(translation(-com) * p->local, p->shape.get());
  return s.compound.get();
}

// Bullet reads a mass of 0 as static, and rebuildBody() divides by the result, so a stored mass
// that is not positive counts as one gram.
float WorldImpl::massOf(const BodyState& s) const { return s.rb->mass_ > 0 ? s.rb->mass_ : 1e-3f; }

btTransform WorldImpl::placeCentreOfMass(BodyState& s, btCollisionShape* shape, const btVector3& com,
                                         const btTransform& objectPose) {
  s.comLocal = fromBt(com);
  s.body->setCollisionShape(shape);
  // The offset is turned along with the object: at (10, 0, 0) and turned by 90 degrees, a centre
  // of (2, 0, 0) lands at (10, 2, 0).
  btTransform comPose = objectPose * translation(com);
  s.body->setWorldTransform(comPose);
  // Both transforms are set so that Bullet does not see the change of origin as travel.
  s.body->setInterpolationWorldTransform(comPose);
  return comPose;
}

void WorldImpl::applyMassAndMode(BodyState& s, float mass, const btVector3& inertia) {
  btRigidBody& body = *s.body;
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (s.rb->isKinematic_) {
    // Kinematic bodies have no mass in the solver: they push others and are not pushed back.
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(mass, inertia);
  }
  // After the mass: a zero mass marks the body static, which only the flags decide here.
  body.setCollisionFlags(flags);
  body.setDamping(0, 0);  // drag is the world's own, after the solver
  // The world-space inertia depends on the new mass and on the orientation, so both must be in
  // place by now.
  body.updateInertiaTensor();
}

void WorldImpl::applyFreezes(BodyState& s) {
  btRigidBody& body = *s.body;
  // Yields the factor for an axis, 0 when the constraint is set and 1 when it is not.
  auto frozen = [&](RigidBodyConstraints f) { return any(s.rb->constraints_ & f) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(frozen(RigidBodyConstraints::FreezePositionX),
                                 frozen(RigidBodyConstraints::FreezePositionY),
                                 frozen(RigidBodyConstraints::FreezePositionZ)));
  // Turning about x and y is blocked whatever the constraints say, which keeps bodies in the
  // plane.
  body.setAngularFactor(btVector3(0, 0, frozen(RigidBodyConstraints::FreezeRotationZ)));
}

void WorldImpl::applyGravity(BodyState& s) {
  btRigidBody& body = *s.body;
  if (s.rb->useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(toBt(gravity));
  } else {
    // Without this flag, addRigidBody() would give the body the world's gravity again and undo the
    // zero below.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void WorldImpl::applyMaterial(BodyState& s) {
  // The first part's material stands for the body.
  const PhysicsMaterial& mat = s.obj.colliders.empty() ? PhysicsMaterial{} : s.obj.colliders[0]->collider->material_;
  s.body->setFriction(mat.friction);
  s.body->setRestitution(mat.bounciness);
}

void WorldImpl::carryOverVelocity(BodyState& s, const BodyMotion& before, const btVector3& comNow) {
  btVector3 linVel = before.linear;
  btVector3 angVel = before.angular;
  bool kinematic = s.rb->isKinematic_;
  // kinematicInWorld still holds the mode from before this rebuild; returnToWorld() updates it
  // afterwards.
  if (kinematic != s.kinematicInWorld) {
    // A switch of mode starts from rest.
    linVel.setZero();
    angVel.setZero();
  } else if (!kinematic) {
    // Keep the motion of the material points: the centre of mass may have moved.
    linVel += angVel.cross(comNow - before.com);
  }
  s.body->setLinearVelocity(linVel * s.body->getLinearFactor());
  s.body->setAngularVelocity(angVel * s.body->getAngularFactor());
}

void WorldImpl::returnToWorld(BodyState& s, bool wasInWorld) {
  s.shapeDirty = false;
  // A body enters the world at the next prepare; a live one goes back at once.
  if (wasInWorld) addBodyToWorld(s);
  // Also recorded for a body that stays out of the world, so that its next rebuild compares
  // against this mode.
  s.kinematicInWorld = s.rb->isKinematic_;
  s.stamp = chainStamp(&s.rb->transform());
}

void WorldImpl::markJointsDirty(BodyState& s) {
  // Each joint is flagged for its own rebuild, and the shared flag tells the world that there is
  // work. A body without joints leaves both untouched.
  for (JointState* j : s.joints) {
    j->dirty = true;
    anyJointDirty = true;
  }
}

void WorldImpl::removeColliderObject(ColliderState& s) {
  if (s.object && s.inWorld) {
    wakeTouching(s.object.get());
    // Static colliders are rigid bodies and triggers are plain collision objects; upcast() returns
    // null for the latter, and each kind has its own removal call. Either way the world must let
    // go before the object is freed below.
    if (auto* rb = btRigidBody::upcast(s.object.get()))
      world->removeRigidBody(rb);
    else
      world->removeCollisionObject(s.object.get());
  }
  s.inWorld = false;
  s.object.reset();
}

// Moves the existing object when only the pose changed; a new shape, a new scale or a missing
// object leads to a full rebuild.
void WorldImpl::placeStaticOrTrigger(ColliderState& s) {
  Collider& c = *s.collider;
  Transform& ct = c.transform();
  Vec3 scale = ct.lossyScale();
  bool rebuild = s.shapeDirty || !s.shape || !(scale == s.scale) || !s.object;
  btTransform pose(zRotation(ct.rotation()), toBt(ct.transformPoint(c.center())));
  s.layer = ct.gameObject().layer();
  if (s.owner) {
    // The offset comes from the transforms but is applied to the pose Bullet has for the body, so
    // the trigger sits on the simulated body even where the two differ.
    s.local = objectPose(s.owner->rb->transform()).inverse() * pose;
    pose = bodyObjectPose(*s.owner) * s.local;
    s.stamp = chainStamp(&ct, &s.owner->rb->transform());
  } else {
    s.stamp = chainStamp(&ct);
  }
  if (!rebuild) {
    if (s.inWorld) wakeTouching(s.object.get());  // what rested on it stays behind otherwise
    s.object->setWorldTransform(pose);
    if (auto* rb = btRigidBody::upcast(s.object.get())) rb->setInterpolationWorldTransform(pose);
    if (s.inWorld) {
      // The broadphase box is brought to the new place before wakeAround() wakes what is there.
      world->updateSingleAabb(s.object.get());
      wakeAround(s.object.get());
    }
    return;
  }
  removeColliderObject(s);
  // A collider without volume ends up with no shape and no object, so the next call takes the
  // rebuild path and tries again.
  if (!buildShape(s, scale)) return;
  bool trigger = s.role == ColliderState::Role::Trigger;
  if (trigger) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    // Overlaps are still reported, but nothing is pushed. A trigger that belongs to a body moves
    // with it, hence kinematic rather than static.
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (s.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    s.object->setCollisionFlags(flags);
  } else {
    // Zero mass makes this a static body. There is no motion state, so the pose is set directly
    // below.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
    s.object = std::make_unique<btRigidBody>(info);
  }
  s.object->setWorldTransform(pose);
  if (auto* rb = btRigidBody::upcast(s.object.get())) rb->setInterpolationWorldTransform(pose);
  s.object->setFriction(c.material_.friction);
  s.object->setRestitution(c.material_.bounciness);
  s.obj.body = s.owner;
  s.obj.trigger = trigger;
  s.obj.colliders = {&s};
  s.obj.object = s.object.get();
  // The pointer leads into the collider state itself, so that state must keep its address for as
  // long as the object lives.
  s.object->setUserPointer(&s.obj);
  if (auto* rb = btRigidBody::upcast(s.object.get())) {
    world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb->forceActivationState(ISLAND_SLEEPING);  // scenery never moves by itself
  } else {
    world->addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // A trigger of a body sleeps and wakes with it (matchTriggersToBodies); a static one
    // rests, so only awake bodies are tested against it.
    s.object->forceActivationState(s.owner && s.owner->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
  s.inWorld = true;
  // Bodies at rest next to the new object would otherwise sleep on without noticing it.
  wakeAround(s.object.get());
}

}  // namespace rf::physics
