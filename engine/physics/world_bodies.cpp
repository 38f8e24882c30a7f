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
      float cyl = std::max(0.0f, geom.height - 2 * geom.radius);
      if (geom.direction == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(geom.radius, cyl);
      else if (geom.direction == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(geom.radius, cyl);
      else
        s.shape = std::make_unique<btCapsuleShape>(geom.radius, cyl);
      s.volume = kPi * geom.radius * geom.radius * (cyl + 4.0f / 3.0f * geom.radius);
      break;
    }
    case ShapeSpec::Kind::Convex: {
      auto hull = std::make_unique<btConvexHullShape>();
      hull->setMargin(0.01f);
      for (Vec3 p : geom.points) hull->addPoint(toBt(p), false);
      hull->recalcLocalAabb();
      btVector3 mn, mx;
      hull->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 ext = mx - mn;
      s.volume = ext.x() * ext.y() * ext.z();
      s.shape = std::move(hull);
      break;
    }
  }
  return true;
}

void WorldImpl::removeBodyFromWorld(BodyState& s) {
  if (!s.inWorld) return;
  world->removeRigidBody(s.body.get());
  s.inWorld = false;
}

void WorldImpl::addBodyToWorld(BodyState& s) {
  if (s.inWorld) return;
  world->addRigidBody(s.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  s.body->setActivationState(DISABLE_DEACTIVATION);
  s.inWorld = true;
  s.kinematicInWorld = s.rb->isKinematic_;
}

void WorldImpl::rebuildBody(BodyState& s) {
  RigidBody& rb = *s.rb;
  Transform& t = rb.transform();
  btRigidBody& body = *s.body;
  bool wasInWorld = s.inWorld;

  // Where the body is now: Bullet's pose unless the transform moved since the last write.
  btTransform objPose = wasInWorld && chainStamp(&t) == s.stamp ? bodyObjectPose(s) : objectPose(t);
  btVector3 oldCom = body.getWorldTransform().getOrigin();
  btVector3 linVel = body.getLinearVelocity();
  btVector3 angVel = body.getAngularVelocity();

  removeBodyFromWorld(s);
  s.compound.reset();
  s.obj.colliders.clear();
  s.scale = t.lossyScale();

  std::vector<ColliderState*> parts;
  for (auto& c : colliders)
    if (c->role == ColliderState::Role::Part && c->owner == &s) parts.push_back(c.get());
  btTransform objInv = objectPose(t).inverse();
  for (ColliderState* p : parts) {
    Transform& ct = p->collider->transform();
    Vec3 scale = ct.lossyScale();
    if (p->shapeDirty || !p->shape || !(scale == p->scale)) buildShape(*p, scale);
    p->local = objInv * btTransform(zRotation(ct.rotation()), toBt(ct.transformPoint(p->collider->center())));
    p->stamp = chainStamp(&ct, &t);
    p->layer = ct.gameObject().layer();
    if (p->shape) s.obj.colliders.push_back(p);
  }

  // Mass is spread by volume, as if the body had one density.
  float totalVolume = 0;
  btVector3 com(0, 0, 0);
  for (ColliderState* p : s.obj.colliders) {
    totalVolume += p->volume;
    com += p->local.getOrigin() * p->volume;
  }
  if (totalVolume > 0) {
    com /= totalVolume;
  } else if (!s.obj.colliders.empty()) {
    com = s.obj.colliders[0]->local.getOrigin();
  }
  btCollisionShape* shape = s.empty.get();
  s.hasSingleShape = false;
  if (s.obj.colliders.size() == 1 && std::abs(zDegrees(s.obj.colliders[0]->local.getRotation())) < 1e-6f) {
    shape = s.obj.colliders[0]->shape.get();
    com = s.obj.colliders[0]->local.getOrigin();
    s.hasSingleShape = true;
  } else if (!s.obj.colliders.empty()) {
    s.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.obj.colliders.size()));
    for (ColliderState* p : s.obj.colliders) s.compound->addChildShape(translation(-com) * p->local, p->shape.get());
    shape = s.compound.get();
  }

  float mass = rb.mass_ > 0 ? rb.mass_ : 1e-3f;
  btVector3 inertia(0, 0, 0);
  if (s.obj.colliders.empty()) {
    inertia = btVector3(1, 1, 1) * (mass / 6.0f);
  } else {
    for (ColliderState* p : s.obj.colliders) {
      float m = totalVolume > 0 ? mass * p->volume / totalVolume : mass / s.obj.colliders.size();
      btVector3 li;
      p->shape->calculateLocalInertia(m, li);
      float a = zDegrees(p->local.getRotation()) * kDeg2Rad, c = std::cos(a), sn = std::sin(a);
      btVector3 d = p->local.getOrigin() - com;
      inertia += btVector3(c * c * li.x() + sn * sn * li.y() + m * (d.y() * d.y() + d.z() * d.z()),
                           sn * sn * li.x() + c * c * li.y() + m * (d.x() * d.x() + d.z() * d.z()),
                           li.z() + m * (d.x() * d.x() + d.y() * d.y()));
    }
  }

  bool comMoved = !(toBt(s.comLocal) == com);
  s.comLocal = fromBt(com);
  body.setCollisionShape(shape);
  btTransform comPose = objPose * translation(com);
  body.setWorldTransform(comPose);
  body.setInterpolationWorldTransform(comPose);

  bool kinematic = rb.isKinematic_;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(mass, inertia);
  }
  body.setCollisionFlags(flags);
  auto frozen = [&](RigidBodyConstraints f) { return any(rb.constraints_ & f) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(frozen(RigidBodyConstraints::FreezePositionX),
                                 frozen(RigidBodyConstraints::FreezePositionY),
                                 frozen(RigidBodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(0, 0, frozen(RigidBodyConstraints::FreezeRotationZ)));
  body.setDamping(0, 0);
  body.updateInertiaTensor();
  if (rb.useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(toBt(gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  const PhysicsMaterial& mat = s.obj.colliders.empty() ? PhysicsMaterial{} : s.obj.colliders[0]->collider->material_;
  body.setFriction(mat.friction);
  body.setRestitution(mat.bounciness);

  if (kinematic != s.kinematicInWorld) {
    // A switch of mode starts from rest.
    linVel.setZero();
    angVel.setZero();
  } else if (!kinematic) {
    // Keep the motion of the material points: the centre of mass may have moved.
    btVector3 shift = comPose.getOrigin() - oldCom;
    linVel += angVel.cross(shift);
  }
  body.setLinearVelocity(linVel * body.getLinearFactor());
  body.setAngularVelocity(angVel * body.getAngularFactor());

  s.shapeDirty = false;
  // A body enters the world at the next prepare; a live one goes back at once.
  if (wasInWorld) addBodyToWorld(s);
  s.kinematicInWorld = kinematic;
  s.stamp = chainStamp(&t);

  for (ColliderState* tr : s.triggers)
    if (tr->object) {
      tr->object->setWorldTransform(objPose * tr->local);
      if (tr->inWorld) world->updateSingleAabb(tr->object.get());
    }
  if (comMoved)
    for (JointState* j : s.joints) {
      j->dirty = true;
      anyJointDirty = true;
    }
}

void WorldImpl::removeColliderObject(ColliderState& s) {
  if (s.object && s.inWorld) {
    if (auto* rb = btRigidBody::upcast(s.object.get()))
      world->removeRigidBody(rb);
    else
      world->removeCollisionObject(s.object.get());
  }
  s.inWorld = false;
  s.object.reset();
}

void WorldImpl::placeStaticOrTrigger(ColliderState& s) {
  Collider& c = *s.collider;
  Transform& ct = c.transform();
  Vec3 scale = ct.lossyScale();
  bool rebuild = s.shapeDirty || !s.shape || !(scale == s.scale) || !s.object;
  btTransform pose(zRotation(ct.rotation()), toBt(ct.transformPoint(c.center())));
  s.layer = ct.gameObject().layer();
  if (s.owner) {
    s.local = objectPose(s.owner->rb->transform()).inverse() * pose;
    pose = bodyObjectPose(*s.owner) * s.local;
    s.stamp = chainStamp(&ct, &s.owner->rb->transform());
  } else {
    s.stamp = chainStamp(&ct);
  }
  if (!rebuild) {
    s.object->setWorldTransform(pose);
    if (auto* rb = btRigidBody::upcast(s.object.get())) rb->setInterpolationWorldTransform(pose);
    if (s.inWorld) world->updateSingleAabb(s.object.get());
    return;
  }
  removeColliderObject(s);
  if (!buildShape(s, scale)) return;
  bool trigger = s.role == ColliderState::Role::Trigger;
  if (trigger) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (s.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    s.object->setCollisionFlags(flags);
  } else {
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
  s.object->setUserPointer(&s.obj);
  if (auto* rb = btRigidBody::upcast(s.object.get())) {
    world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  } else {
    world->addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.object->setActivationState(DISABLE_DEACTIVATION);
  }
  s.inWorld = true;
}

}  // namespace rf::physics
