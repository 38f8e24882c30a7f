#include "engine/physics/world_impl.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

/// Collisions count as touching from this separation on (metres), so resting contacts
/// that hover a hair above the surface do not flicker between enter and exit.
constexpr float kContactOffset = 0.01f;
/// Rays of unlimited length stop here.
constexpr float kFarAway = 1e5f;

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

PhysObj* physObj(const btCollisionObject* o) { return o ? static_cast<PhysObj*>(o->getUserPointer()) : nullptr; }

btTransform translation(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }

/// Whether a shape placed at `pose` comes within `radius` of `center` (touching counts).
/// Boxes, spheres and capsules are measured in closed form; anything else (hulls) by GJK
/// against the sphere, margins included, as the narrow phase sees them.
bool sphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return (center - pose.getOrigin()).length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 p = pose.invXform(center);
      const btVector3 nearest(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                              btClamped(p.z(), -h.z(), h.z()));
      return (p - nearest).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      const btScalar half = capsule.getHalfHeight();
      btVector3 p = pose.invXform(center);
      p[up] -= btClamped(p[up], -half, half);
      const btScalar r = radius + capsule.getRadius();
      return p.length2() <= r * r;
    }
    default:
      break;
  }
  if (!shape.isConvex()) return false;  // the world builds convex shapes only
  btVector3 boundCenter;
  btScalar boundRadius;
  shape.getBoundingSphere(boundCenter, boundRadius);
  const btScalar r = radius + boundRadius;
  if ((center - pose * boundCenter).length2() > r * r) return false;
  btSphereShape probe(radius);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(&shape), &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = translation(center);
  input.m_transformB = pose;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.m_hasResult && result.m_distance <= 0;
}

template <class F>
void deliver(GameObject& go, F&& f) {
  const auto& comps = go.components();
  size_t n = comps.size();
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled()) f(*c);
  }
}

/// Calls f on the components of the collider's object and of its body's object.
template <class F>
void deliverToSide(Collider& c, RigidBody* body, F&& f) {
  deliver(c.gameObject(), f);
  if (body && &body->gameObject() != &c.gameObject()) deliver(body->gameObject(), f);
}

template <class T>
void insertBySerial(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
  auto it = std::lower_bound(list.begin(), list.end(), item->serial,
                             [](const std::unique_ptr<T>& p, uint64_t s) { return p->serial < s; });
  list.insert(it, std::move(item));
}

template <class T>
void eraseState(std::vector<std::unique_ptr<T>>& list, T* state) {
  auto it = std::find_if(list.begin(), list.end(), [state](const std::unique_ptr<T>& p) { return p.get() == state; });
  if (it != list.end()) list.erase(it);
}

int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

btQuaternion zRotation(float degrees) {
  return btQuaternion(btVector3(0, 0, 1), static_cast<btScalar>(degrees * kDeg2Rad));
}

float zDegrees(const btQuaternion& q) {
  return 2.0f * std::atan2(q.z(), q.w()) * kRad2Deg;
}

uint64_t chainStamp(const Transform* t, const Transform* stop) {
  uint64_t h = 1469598103934665603ull;
  for (; t && t != stop; t = t->parent()) {
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
    h = (h ^ t->version()) * 1099511628211ull;
  }
  return h;
}

// --- Bullet hooks ---

class Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(WorldImpl& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const PhysObj* a = physObj(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysObj* b = physObj(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && w_.pairAllowed(*a, *b);
  }

 private:
  WorldImpl& w_;
};

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldImpl& w) : btCollisionDispatcher(config), w_(w) {
    setNearCallback(&Dispatcher::nearCallback);
  }

 private:
  // Bodies made of several colliders reach the narrow phase as one object; contacts
  // between colliders whose layers do not meet (or that ignore each other) are dropped.
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    auto& self = static_cast<Dispatcher&>(d);
    const PhysObj* a = physObj(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const PhysObj* b = physObj(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (!a || !b || !pair.m_algorithm) return;
    if (a->colliders.size() <= 1 && b->colliders.size() <= 1) return;
    self.manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(self.manifolds_);
    for (int m = 0; m < self.manifolds_.size(); ++m) {
      btPersistentManifold* man = self.manifolds_[m];
      const PhysObj* o0 = physObj(man->getBody0());
      const PhysObj* o1 = physObj(man->getBody1());
      if (!o0 || !o1) continue;
      for (int i = man->getNumContacts() - 1; i >= 0; --i) {
        const btManifoldPoint& pt = man->getContactPoint(i);
        const ColliderState* c0 = o0->colliderAt(pt.m_index0);
        const ColliderState* c1 = o1->colliderAt(pt.m_index1);
        if (!c0 || !c1 || !self.w_.collidersAllowed(*c0, *c1)) man->removeContactPoint(i);
      }
    }
  }

  WorldImpl& w_;
  btManifoldArray manifolds_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                WorldImpl& w)
      : btDiscreteDynamicsWorld(d, b, s, c), w_(w) {
    setInternalTickCallback(&DynamicsWorld::preTick, this, true);
  }

 protected:
  void integrateTransforms(btScalar timeStep) override {
    w_.integrateExtras(timeStep);
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  }

 private:
  static void preTick(btDynamicsWorld* world, btScalar) { static_cast<DynamicsWorld*>(world)->w_.recordPreVelocities(); }
  WorldImpl& w_;
};

// --- construction ---

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
  // Bullet's mixing rules are hooks of the whole process; every world wants the same ones,
  // so they are set once, before the first world, and never written again.
  static const bool mixingRulesSet = [] {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    return true;
  }();
  (void)mixingRulesSet;
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), *this);
  filter = std::make_unique<Filter>(*this);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  world->setGravity(toBt(gravity));
  anchorShape = std::make_unique<btEmptyShape>();
  anchor = std::make_unique<btRigidBody>(0, nullptr, anchorShape.get());
  layerNames[0] = "Default";
  layerMatrix.fill(0xFFFFFFFFu);
}

WorldImpl::~WorldImpl() {
  for (auto& j : joints) destroyConstraint(*j);
  for (auto& c : colliders) removeColliderObject(*c);
  for (auto& b : bodies) removeBodyFromWorld(*b);
  world.reset();
}

void WorldImpl::forgetAll() {
  for (auto& b : bodies) {
    b->rb->state_ = nullptr;
    b->rb->world_ = nullptr;
  }
  for (auto& c : colliders) {
    c->collider->state_ = nullptr;
    c->collider->world_ = nullptr;
  }
  for (auto& j : joints) {
    j->joint->state_ = nullptr;
    j->joint->world_ = nullptr;
  }
}

// --- registration ---

void WorldImpl::addBody(RigidBody& rb) {
  auto s = std::make_unique<BodyState>();
  s->rb = &rb;
  s->serial = rb.serial();
  s->empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s->empty.get());
  s->body = std::make_unique<btRigidBody>(info);
  s->obj.body = s.get();
  s->obj.object = s->body.get();
  s->body->setUserPointer(&s->obj);
  btTransform pose = objectPose(rb.transform());
  s->body->setWorldTransform(pose);
  s->body->setInterpolationWorldTransform(pose);
  s->writtenRotation = rb.transform().rotation();
  s->scale = rb.transform().lossyScale();
  rb.state_ = s.get();
  BodyState* raw = s.get();
  insertBySerial(bodies, std::move(s));
  rebuildBody(*raw);  // settings now, so forces and velocities set before the next step count
  structureDirty = true;
  anyJointDirty = true;
  for (auto& j : joints)
    if (!j->inWorld) j->dirty = true;
}

void WorldImpl::removeBody(RigidBody& rb) {
  BodyState* s = rb.state_;
  if (!s) return;
  auto attached = s->joints;
  for (JointState* j : attached) {
    destroyConstraint(*j);
    j->dirty = true;
    anyJointDirty = true;
  }
  for (ColliderState* c : s->obj.colliders) c->owner = nullptr;
  for (auto& c : colliders)
    if (c->owner == s) {
      if (c->role == ColliderState::Role::Trigger) removeColliderObject(*c);
      c->owner = nullptr;
      c->role = ColliderState::Role::None;
    }
  removeBodyFromWorld(*s);
  rb.state_ = nullptr;
  eraseState(bodies, s);
  structureDirty = true;
}

void WorldImpl::addCollider(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->serial = c.serial();
  s->layer = c.gameObject().layer();
  c.state_ = s.get();
  insertBySerial(colliders, std::move(s));
  structureDirty = true;
}

void WorldImpl::removeCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  if (s->role == ColliderState::Role::Part && s->owner) {
    // Forget it at once: the compound must not point at a dead shape until rebuilt.
    BodyState* body = s->owner;
    s->role = ColliderState::Role::None;
    s->owner = nullptr;
    auto& parts = body->obj.colliders;
    if (std::find(parts.begin(), parts.end(), s) != parts.end()) rebuildBody(*body);
  }
  if (s->owner) std::erase(s->owner->triggers, s);
  removeColliderObject(*s);
  for (auto& b : bodies) std::erase(b->obj.colliders, s);
  for (auto it = ignored.begin(); it != ignored.end();)
    it = (it->first == s->serial || it->second == s->serial) ? ignored.erase(it) : std::next(it);
  c.state_ = nullptr;
  eraseState(colliders, s);
  structureDirty = true;
}

void WorldImpl::addJoint(Joint& j) {
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  s->hinge = dynamic_cast<HingeJoint*>(&j);
  s->serial = j.serial();
  j.state_ = s.get();
  insertBySerial(joints, std::move(s));
  anyJointDirty = true;
}

void WorldImpl::removeJoint(Joint& j) {
  JointState* s = j.state_;
  if (!s) return;
  destroyConstraint(*s);
  j.state_ = nullptr;
  eraseState(joints, s);
}

void WorldImpl::bodyChanged(BodyState& s) { rebuildBody(s); }

void WorldImpl::colliderShapeChanged(ColliderState& s) {
  s.shapeDirty = true;
  anyShapeDirty = true;
  if (s.role == ColliderState::Role::Part && s.owner) s.owner->shapeDirty = true;
}

void WorldImpl::colliderRoleChanged() { structureDirty = true; }

void WorldImpl::jointChanged(JointState& s) {
  s.dirty = true;
  anyJointDirty = true;
}

// --- poses ---

btTransform WorldImpl::objectPose(const Transform& t) const {
  return btTransform(zRotation(t.rotation()), toBt(t.position()));
}

btTransform WorldImpl::bodyObjectPose(const BodyState& s) const {
  return s.body->getWorldTransform() * translation(-toBt(s.comLocal));
}

void WorldImpl::setBodyObjectPose(BodyState& s, const btTransform& pose, bool kinematicMove) {
  btTransform com = pose * translation(toBt(s.comLocal));
  s.body->setWorldTransform(com);
  if (!kinematicMove) s.body->setInterpolationWorldTransform(com);
  if (s.inWorld) world->updateSingleAabb(s.body.get());
  for (ColliderState* t : s.triggers)
    if (t->object) {
      t->object->setWorldTransform(pose * t->local);
      if (t->inWorld) world->updateSingleAabb(t->object.get());
    }
}

void WorldImpl::syncBody(BodyState& s) {
  Transform& t = s.rb->transform();
  uint64_t st = chainStamp(&t);
  if (st == s.stamp) return;
  s.stamp = st;
  setBodyObjectPose(s, objectPose(t), s.rb->isKinematic_);
  s.writtenRotation = t.rotation();
}

BodyState* WorldImpl::findBodyFor(const Transform& t) const {
  for (const Transform* p = &t; p; p = p->parent()) {
    for (auto& c : p->gameObject().components()) {
      auto* rb = dynamic_cast<RigidBody*>(c.get());
      if (rb && rb->state_ && rb->world_ == &owner) return rb->state_;
    }
  }
  return nullptr;
}

// --- filtering ---

bool WorldImpl::isIgnored(uint64_t a, uint64_t b) const {
  if (ignored.empty()) return false;
  return ignored.count(a < b ? std::make_pair(a, b) : std::make_pair(b, a)) != 0;
}

bool WorldImpl::collidersAllowed(const ColliderState& a, const ColliderState& b) const {
  if (!allLayersCollide && !((layerMatrix[a.layer] >> b.layer) & 1u)) return false;
  return !isIgnored(a.serial, b.serial);
}

bool WorldImpl::pairAllowed(const PhysObj& a, const PhysObj& b) const {
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) {
    if (!a.body && !b.body) return false;
  } else {
    if (a.object->isStaticOrKinematicObject() && b.object->isStaticOrKinematicObject()) return false;
    if (a.body && b.body && !a.object->checkCollideWith(b.object)) return false;  // jointed
  }
  for (const ColliderState* ca : a.colliders)
    for (const ColliderState* cb : b.colliders)
      if (collidersAllowed(*ca, *cb)) return true;
  return false;
}

void WorldImpl::refreshObject(btCollisionObject* o) {
  if (o && o->getBroadphaseHandle()) world->refreshBroadphaseProxy(o);
}

void WorldImpl::dropPair(btCollisionObject* a, btCollisionObject* b) {
  if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
  broadphase->getOverlappingPairCache()->removeOverlappingPair(a->getBroadphaseHandle(), b->getBroadphaseHandle(),
                                                               dispatcher.get());
}

void WorldImpl::reconsiderPair(btCollisionObject* a, btCollisionObject* b) {
  if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
  auto* pa = static_cast<btDbvtProxy*>(a->getBroadphaseHandle());
  auto* pb = static_cast<btDbvtProxy*>(b->getBroadphaseHandle());
  // The broadphase keeps a pair while the fattened boxes overlap; mirror that.
  if (pa->leaf && pb->leaf && Intersect(pa->leaf->volume, pb->leaf->volume))
    broadphase->getOverlappingPairCache()->addOverlappingPair(pa, pb);
}

void WorldImpl::refreshAll() {
  for (auto& b : bodies)
    if (b->inWorld) refreshObject(b->body.get());
  for (auto& c : colliders)
    if (c->inWorld) refreshObject(c->object.get());
}

void WorldImpl::setIgnored(ColliderState* a, ColliderState* b, uint64_t sa, uint64_t sb, bool ignore) {
  auto key = sa < sb ? std::make_pair(sa, sb) : std::make_pair(sb, sa);
  if (ignore ? !ignored.insert(key).second : ignored.erase(key) == 0) return;
  if (!a || !b) return;
  auto objectOf = [](ColliderState* c) -> btCollisionObject* {
    if (c->role == ColliderState::Role::Part) return c->owner ? c->owner->body.get() : nullptr;
    return c->object.get();
  };
  btCollisionObject* oa = objectOf(a);
  btCollisionObject* ob = objectOf(b);
  if (ignore) {
    dropPair(oa, ob);
  } else {
    reconsiderPair(oa, ob);
  }
}

// --- building ---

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

void WorldImpl::assignColliders() {
  using Role = ColliderState::Role;
  for (auto& cp : colliders) {
    ColliderState& c = *cp;
    BodyState* owner = findBodyFor(c.collider->transform());
    Role role = c.collider->isTrigger_ ? Role::Trigger : owner ? Role::Part : Role::Static;
    if (role == c.role && owner == c.owner) continue;
    if (c.role == Role::Part && c.owner) c.owner->shapeDirty = true;
    if (c.owner) std::erase(c.owner->triggers, &c);
    removeColliderObject(c);
    c.role = role;
    c.owner = owner;
    c.shapeDirty = true;
    if (role == Role::Part) owner->shapeDirty = true;
    if (role == Role::Trigger && owner) {
      owner->triggers.push_back(&c);
      std::sort(owner->triggers.begin(), owner->triggers.end(),
                [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
    }
  }
  // A body whose set of parts changed rebuilds even if no part itself changed.
  for (auto& b : bodies) {
    size_t count = 0;
    for (auto& c : colliders)
      if (c->role == Role::Part && c->owner == b.get()) ++count;
    size_t built = 0;
    for (ColliderState* c : b->obj.colliders)
      if (c->role == Role::Part && c->owner == b.get()) ++built;
    if (count != built || built != b->obj.colliders.size()) b->shapeDirty = true;
    if (!b->inWorld) b->shapeDirty = true;
  }
}

void WorldImpl::prepare() {
  if (stepping) return;
  bool structural = structureDirty;
  if (structureDirty) {
    structureDirty = false;
    assignColliders();
  }
  if (structural || anyShapeDirty) {
    anyShapeDirty = false;
    for (auto& b : bodies) {
      bool parentsDirty = b->shapeDirty;
      for (ColliderState* c : b->obj.colliders) parentsDirty |= c->shapeDirty;
      if (parentsDirty || !b->inWorld) {
        rebuildBody(*b);
        addBodyToWorld(*b);
      }
    }
    for (auto& c : colliders)
      if ((c->role == ColliderState::Role::Static || c->role == ColliderState::Role::Trigger) &&
          (c->shapeDirty || !c->object))
        placeStaticOrTrigger(*c);
  }
  if (anyJointDirty) {
    anyJointDirty = false;
    for (auto& j : joints)
      if (j->dirty) buildJoint(*j);
  }
}

// --- joints ---

void WorldImpl::destroyConstraint(JointState& s) {
  if (!s.constraint) return;
  if (s.inWorld) world->removeConstraint(s.constraint.get());
  s.inWorld = false;
  bool relink = !s.joint->enableCollision_;
  s.constraint.reset();
  if (s.a) std::erase(s.a->joints, &s);
  if (s.b) std::erase(s.b->joints, &s);
  if (relink && s.a && s.b && s.a->inWorld && s.b->inWorld) reconsiderPair(s.a->body.get(), s.b->body.get());
  s.a = nullptr;
  s.b = nullptr;
  s.force.setZero();
  s.torque = 0;
}

void WorldImpl::buildJoint(JointState& s) {
  destroyConstraint(s);
  Joint& j = *s.joint;
  if (j.broken_) {
    s.dirty = false;
    return;
  }
  RigidBody* own = j.body();
  BodyState* a = own && own->world_ == &owner ? own->state_ : nullptr;
  if (!a || !a->inWorld) {
    if (!own) log::error("joint on '{}' has no RigidBody on its object; it does nothing", j.gameObject().name());
    s.dirty = own != nullptr;  // retried once the body is in the world
    if (s.dirty) anyJointDirty = true;
    return;
  }
  BodyState* b = nullptr;
  bool wantsBody = static_cast<bool>(j.connectedBody_.id());
  if (wantsBody) {
    RigidBody* other = j.connectedBody_.get();
    if (!other) {
      s.dirty = false;  // the connected body is gone for good
      return;
    }
    if (other == own) {
      log::error("joint on '{}' is connected to its own body; it does nothing", j.gameObject().name());
      s.dirty = false;
      return;
    }
    b = other->world_ == &owner ? other->state_ : nullptr;
    if (!b || !b->inWorld) {
      s.dirty = true;  // waits for the other body
      return;
    }
  }
  s.dirty = false;

  btTransform poseA = bodyObjectPose(*a);
  if (!s.framesKnown) {
    Vec3 pivotWorld = own->transform().transformPoint(j.anchor_);
    s.frameA = btTransform(btQuaternion::getIdentity(), poseA.inverse() * toBt(pivotWorld));
    if (b) {
      btTransform poseB = bodyObjectPose(*b);
      Vec3 pivotB = j.autoConfigureConnectedAnchor_ ? pivotWorld : b->rb->transform().transformPoint(j.connectedAnchor_);
      s.frameB = btTransform(poseB.getRotation().inverse() * poseA.getRotation(), poseB.inverse() * toBt(pivotB));
    } else {
      Vec3 pivotB = j.autoConfigureConnectedAnchor_ ? pivotWorld : j.connectedAnchor_;
      s.frameB = btTransform(poseA.getRotation(), toBt(pivotB));
    }
    s.framesKnown = true;
  }
  btTransform fa = translation(-toBt(a->comLocal)) * s.frameA;
  btTransform fb = b ? translation(-toBt(b->comLocal)) * s.frameB : s.frameB;
  btRigidBody& rbA = *a->body;
  btRigidBody& rbB = b ? *b->body : *anchor;
  if (s.hinge)
    s.constraint = std::make_unique<btHingeConstraint>(rbA, rbB, fa, fb, false);
  else
    s.constraint = std::make_unique<btFixedConstraint>(rbA, rbB, fa, fb);
  s.constraint->setJointFeedback(&s.feedback);
  s.constraint->enableFeedback(true);
  world->addConstraint(s.constraint.get(), !j.enableCollision_);
  s.inWorld = true;
  s.a = a;
  s.b = b;
  a->joints.push_back(&s);
  if (b) b->joints.push_back(&s);
  if (b && !j.enableCollision_) dropPair(a->body.get(), b->body.get());
  s.limitsDirty = true;
}

void WorldImpl::applyJointDrives(float dt) {
  for (auto& jp : joints) {
    JointState& s = *jp;
    if (!s.inWorld || !s.hinge) continue;
    HingeJoint& h = *s.hinge;
    auto* c = static_cast<btHingeConstraint*>(s.constraint.get());
    if (s.limitsDirty) {
      s.limitsDirty = false;
      if (h.useLimits_)
        c->setLimit(h.limits_.min * kDeg2Rad, h.limits_.max * kDeg2Rad);
      else
        c->setLimit(1, -1);  // lower above upper: free
    }
    float wA = s.a->body->getAngularVelocity().z();
    float wB = s.b ? s.b->body->getAngularVelocity().z() : 0.0f;
    float rel = wA - wB;
    if (h.useMotor_) {
      float target = h.motor_.targetVelocity * kDeg2Rad;
      bool drive = true;
      if (h.motor_.freeSpin) drive = target > 0 ? rel < target : (target < 0 ? rel > target : false);
      c->enableAngularMotor(drive, target, h.motor_.force * dt);
      continue;
    }
    c->enableAngularMotor(false, 0, 0);
    if (!h.useSpring_) continue;
    float invA = s.a->body->getInvInertiaTensorWorld()[2][2] * s.a->body->getAngularFactor().z();
    float invB = s.b ? s.b->body->getInvInertiaTensorWorld()[2][2] * s.b->body->getAngularFactor().z() : 0.0f;
    float invSum = invA + invB;
    if (invSum <= 0) continue;
    float inertia = 1.0f / invSum;
    float k = h.spring_.spring, d = h.spring_.damper;
    float error = h.spring_.targetPosition * kDeg2Rad - c->getHingeAngle();
    // Implicit Euler on the relative angle: the same torque as k*e - d*w for soft springs,
    // and no overshoot for stiff ones.
    float torque = (k * error - d * rel - dt * k * rel) / (1 + dt * d / inertia + dt * dt * k / inertia);
    if (invA > 0) s.a->body->applyTorque(btVector3(0, 0, torque));
    if (invB > 0) s.b->body->applyTorque(btVector3(0, 0, -torque));
  }
}

void WorldImpl::checkBreaks(float) {
  for (auto& jp : joints) {
    JointState& s = *jp;
    if (!s.inWorld) continue;
    // Read the side that can move; a joint between two immovable bodies carries nothing.
    bool useA = s.a->body->getInvMass() > 0 || !s.b;
    const btRigidBody& on = useA ? *s.a->body : *s.b->body;
    btVector3 force = useA ? s.feedback.m_appliedForceBodyA : s.feedback.m_appliedForceBodyB;
    btVector3 torqueAboutCom = useA ? s.feedback.m_appliedTorqueBodyA : s.feedback.m_appliedTorqueBodyB;
    btVector3 pivot = s.a->body->getWorldTransform() * (translation(-toBt(s.a->comLocal)) * s.frameA).getOrigin();
    // Torque about the pivot: what the joint itself resists, without the lever of its force.
    btVector3 arm = pivot - on.getWorldTransform().getOrigin();
    float torque = torqueAboutCom.z() - arm.cross(force).z();
    s.force = force;
    s.torque = torque;
    Joint& j = *s.joint;
    float f = force.length();
    float tq = std::abs(torque);
    bool overForce = f > j.breakForce_;
    bool overTorque = tq > j.breakTorque_;
    if (!overForce && !overTorque) continue;
    j.broken_ = true;
    destroyConstraint(s);
    s.dirty = false;
    breaks.push_back({j.objectId(), overForce ? f : tq});
    j.scene().destroy(j);
  }
}

// --- stepping ---

void WorldImpl::recordPreVelocities() {
  for (auto& b : bodies) b->preVelocity = b->body->getLinearVelocity();
}

void WorldImpl::integrateExtras(float dt) {
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld || s.rb->isKinematic_) continue;
    btRigidBody& b = *s.body;
    RigidBody& rb = *s.rb;
    btVector3 v = b.getLinearVelocity();
    btVector3 w = b.getAngularVelocity();
    if (rb.drag_ > 0) v *= 1.0f / (1.0f + rb.drag_ * dt);
    if (rb.angularDrag_ > 0) w *= 1.0f / (1.0f + rb.angularDrag_ * dt);
    float speed = w.length();
    if (speed > rb.maxAngularVelocity_ && speed > 0) w *= rb.maxAngularVelocity_ / speed;
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
  }
}

void WorldImpl::syncPoses() {
  using Role = ColliderState::Role;
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld) continue;
    Transform& t = s.rb->transform();
    if (chainStamp(&t) != s.stamp) {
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
  if (minDepth != maxDepth)
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [d, s] : writeOrder) {
    btTransform pose = bodyObjectPose(*s);
    float deg = zDegrees(pose.getRotation());
    deg = s->writtenRotation + deltaAngle(s->writtenRotation, deg);
    s->rb->transform().setPositionAndRotation(fromBt(pose.getOrigin()), deg);
    s->writtenRotation = deg;
    for (ColliderState* t : s->triggers)
      if (t->object) t->object->setWorldTransform(pose * t->local);
  }
  for (auto& bp : bodies)
    if (bp->inWorld) bp->stamp = chainStamp(&bp->rb->transform());
  aabbsStale = true;
}

void WorldImpl::addPairPoints(btPersistentManifold& m, const PhysObj& o0, const PhysObj& o1,
                              const ColliderState* only0, const ColliderState* only1) {
  bool trigger = o0.trigger || o1.trigger;
  float threshold = trigger ? 0.0f : kContactOffset;
  PairRecord* rec = nullptr;
  bool swap = false;
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    if (pt.getDistance() > threshold) continue;
    const ColliderState* c0 = o0.colliderAt(pt.m_index0);
    const ColliderState* c1 = o1.colliderAt(pt.m_index1);
    if (!c0 || !c1 || (only0 && c0 != only0) || (only1 && c1 != only1)) continue;
    if (!rec) {
      swap = c1->serial < c0->serial;
      const ColliderState* ca = swap ? c1 : c0;
      const ColliderState* cb = swap ? c0 : c1;
      const BodyState* ba = swap ? o1.body : o0.body;
      const BodyState* bb = swap ? o0.body : o1.body;
      PairRecord nr;
      nr.serialA = ca->serial;
      nr.serialB = cb->serial;
      nr.colliderA = ca->collider->objectId();
      nr.colliderB = cb->collider->objectId();
      nr.bodyA = ba ? ba->rb->objectId() : ObjectId{};
      nr.bodyB = bb ? bb->rb->objectId() : ObjectId{};
      nr.trigger = trigger;
      nr.relVelocity = (bb ? bb->preVelocity : btVector3(0, 0, 0)) - (ba ? ba->preVelocity : btVector3(0, 0, 0));
      nr.firstContact = contacts.size();
      pairs.push_back(nr);
      rec = &pairs.back();
    }
    if (trigger) break;
    ContactRecord cr;
    cr.pointOnA = swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
    cr.pointOnB = swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB;
    cr.normalOnB = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
    cr.distance = pt.getDistance();
    contacts.push_back(cr);
    ++rec->contactCount;
  }
}

void WorldImpl::collectPairs() {
  std::swap(pairs, previousPairs);
  std::swap(contacts, previousContacts);
  pairs.clear();
  contacts.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const PhysObj* o0 = physObj(m->getBody0());
    const PhysObj* o1 = physObj(m->getBody1());
    if (!o0 || !o1) continue;
    if (o0->colliders.size() == 1 && o1->colliders.size() == 1) {
      addPairPoints(*m, *o0, *o1, nullptr, nullptr);
      continue;
    }
    // One manifold may hold several collider pairs of compound bodies: one record each.
    distinct.clear();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      std::pair<const ColliderState*, const ColliderState*> key(o0->colliderAt(pt.m_index0), o1->colliderAt(pt.m_index1));
      if (key.first && key.second && std::find(distinct.begin(), distinct.end(), key) == distinct.end())
        distinct.push_back(key);
    }
    for (auto& [c0, c1] : distinct) addPairPoints(*m, *o0, *o1, c0, c1);
  }
  std::sort(pairs.begin(), pairs.end());
  // Two manifolds can report the same collider pair; merge them.
  for (size_t i = 1; i < pairs.size();) {
    if (pairs[i].serialA == pairs[i - 1].serialA && pairs[i].serialB == pairs[i - 1].serialB) {
      PairRecord& keep = pairs[i - 1];
      const PairRecord& dup = pairs[i];
      std::vector<ContactRecord> merged(contacts.begin() + static_cast<long>(keep.firstContact),
                                        contacts.begin() + static_cast<long>(keep.firstContact + keep.contactCount));
      merged.insert(merged.end(), contacts.begin() + static_cast<long>(dup.firstContact),
                    contacts.begin() + static_cast<long>(dup.firstContact + dup.contactCount));
      keep.firstContact = contacts.size();
      keep.contactCount = merged.size();
      contacts.insert(contacts.end(), merged.begin(), merged.end());
      pairs.erase(pairs.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void WorldImpl::dispatchEvents() {
  // Joint breaks.
  auto breaksNow = std::move(breaks);
  breaks.clear();
  for (auto& b : breaksNow) {
    auto* j = static_cast<Joint*>(Object::resolve(b.joint));
    if (!j) continue;
    float force = b.force;
    deliver(j->gameObject(), [force](Component& c) { c.onJointBreak(force); });
  }

  enum class Phase { Enter, Stay, Exit };
  auto forEachEvent = [&](bool triggerPass, auto&& fn) {
    size_t i = 0, k = 0;
    while (i < pairs.size() || k < previousPairs.size()) {
      const PairRecord* cur = i < pairs.size() ? &pairs[i] : nullptr;
      const PairRecord* old = k < previousPairs.size() ? &previousPairs[k] : nullptr;
      if (cur && old && !(*cur < *old) && !(*old < *cur)) {
        if (cur->trigger == old->trigger) {
          if (cur->trigger == triggerPass) fn(Phase::Stay, *cur, false);
        } else {
          if (old->trigger == triggerPass) fn(Phase::Exit, *old, true);
          if (cur->trigger == triggerPass) fn(Phase::Enter, *cur, false);
        }
        ++i;
        ++k;
      } else if (cur && (!old || *cur < *old)) {
        if (cur->trigger == triggerPass) fn(Phase::Enter, *cur, false);
        ++i;
      } else {
        if (old->trigger == triggerPass) fn(Phase::Exit, *old, true);
        ++k;
      }
    }
  };

  // Only collectPairs changes the pair lists, so callbacks cannot disturb this walk.
  auto resolveCollider = [](ObjectId id) { return static_cast<Collider*>(Object::resolve(id)); };
  auto resolveBody = [](ObjectId id) { return static_cast<RigidBody*>(Object::resolve(id)); };

  forEachEvent(true, [&](Phase phase, const PairRecord& r, bool) {
    Collider* ca = resolveCollider(r.colliderA);
    Collider* cb = resolveCollider(r.colliderB);
    if (!ca || !cb) return;
    RigidBody* ba = resolveBody(r.bodyA);
    RigidBody* bb = resolveBody(r.bodyB);
    auto call = [phase](Component& c, Collider& other) {
      if (phase == Phase::Enter)
        c.onTriggerEnter(other);
      else if (phase == Phase::Stay)
        c.onTriggerStay(other);
      else
        c.onTriggerExit(other);
    };
    deliverToSide(*ca, ba, [&](Component& c) { call(c, *cb); });
    if (resolveCollider(r.colliderA) && resolveCollider(r.colliderB))
      deliverToSide(*cb, bb, [&](Component& c) { call(c, *ca); });
  });

  forEachEvent(false, [&](Phase phase, const PairRecord& r, bool fromPrevious) {
    Collider* ca = resolveCollider(r.colliderA);
    Collider* cb = resolveCollider(r.colliderB);
    if (!ca || !cb) return;
    RigidBody* ba = resolveBody(r.bodyA);
    RigidBody* bb = resolveBody(r.bodyB);
    auto call = [phase](Component& c, const Collision& col) {
      if (phase == Phase::Enter)
        c.onCollisionEnter(col);
      else if (phase == Phase::Stay)
        c.onCollisionStay(col);
      else
        c.onCollisionExit(col);
    };
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ca : cb;
      Collider* other = side == 0 ? cb : ca;
      Collision& col = scratch;
      col.rigidbody = side == 0 ? bb : ba;
      col.collider = other;
      col.gameObject = &other->gameObject();
      col.relativeVelocity = fromBt(side == 0 ? r.relVelocity : -r.relVelocity);
      col.contacts.clear();
      if (!fromPrevious)
        for (size_t n = 0; n < r.contactCount; ++n) {
          const ContactRecord& cr = contacts[r.firstContact + n];
          ContactPoint p;
          p.point = fromBt(side == 0 ? cr.pointOnB : cr.pointOnA);
          p.normal = fromBt(side == 0 ? cr.normalOnB : -cr.normalOnB);
          p.separation = cr.distance;
          p.thisCollider = self;
          p.otherCollider = other;
          col.contacts.push_back(p);
        }
      deliverToSide(*self, side == 0 ? ba : bb, [&](Component& c) { call(c, col); });
      if (!resolveCollider(r.colliderA) || !resolveCollider(r.colliderB)) return;
    }
  });
}

void WorldImpl::step(float dt) {
  currentDt = dt;
  syncPoses();
  applyJointDrives(dt);
  stepping = true;
  world->stepSimulation(dt, 0, dt);
  stepping = false;
  ++steps;
  writeBack();
  checkBreaks(dt);
  collectPairs();
  dispatchEvents();
}

// --- queries ---

void WorldImpl::prepareQuery() {
  prepare();
  if (aabbsStale) {
    // Bullet refreshes bounding boxes at the start of a step; queries between steps need
    // them where the bodies are now.
    world->updateAabbs();
    aabbsStale = false;
  }
}

std::vector<RaycastHit> WorldImpl::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                                              bool closestOnly) {
  prepareQuery();
  std::vector<RaycastHit> out;
  Vec3 d = dir.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return out;
  float length = std::isfinite(maxDistance) ? maxDistance : kFarAway;
  btVector3 from = toBt(origin), to = toBt(origin + d * length);

  struct Hit {
    float fraction;
    btVector3 normal;
    const ColliderState* collider;
  };
  struct Callback : btCollisionWorld::RayResultCallback {
    bool triggers;
    uint32_t mask;
    bool closest;
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const PhysObj* o = physObj(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!o || (!triggers && o->trigger)) return false;
      // Objects with no collider on a wanted layer are skipped before the narrow phase.
      for (const ColliderState* c : o->colliders)
        if (c && ((mask >> c->layer) & 1u)) return true;
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const PhysObj* o = physObj(r.m_collisionObject);
      if (!o) return m_closestHitFraction;
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderState* c = o->colliderAt(child);
      if (!c || !((mask >> c->layer) & 1u)) return m_closestHitFraction;
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hits.push_back({r.m_hitFraction, n, c});
      m_collisionObject = r.m_collisionObject;
      if (closest) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
      return m_closestHitFraction;
    }
  } cb;
  cb.triggers = triggers;
  cb.mask = mask;
  cb.closest = closestOnly;
  world->rayTest(from, to, cb);
  for (const Hit& h : cb.hits) {
    RaycastHit hit;
    hit.distance = h.fraction * length;
    hit.point = fromBt(from.lerp(to, h.fraction));
    hit.normal = fromBt(h.normal.normalized());
    hit.collider = h.collider->collider;
    hit.rigidbody = h.collider->owner ? h.collider->owner->rb : nullptr;
    out.push_back(hit);
  }
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->serial() < b.collider->serial();
  });
  if (closestOnly && out.size() > 1) out.resize(1);
  return out;
}

std::vector<Collider*> WorldImpl::overlapSphere(Vec3 center, float radius, uint32_t mask, bool triggers) {
  prepareQuery();
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  const btVector3 c = toBt(center);
  const btVector3 reach(radius, radius, radius);

  // The broadphase boxes pick the candidates; each collider then gets an exact distance
  // test. Contact generation (with its penetration depths) would answer the same question
  // at many times the cost.
  struct Candidates : btBroadphaseAabbCallback {
    bool triggers;
    uint32_t mask;
    btVector3 center;
    btScalar radius;
    std::vector<const ColliderState*>* found;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const PhysObj* o = physObj(object);
      if (!o || (!triggers && o->trigger) || o->colliders.empty()) return true;
      const btCollisionShape* shape = object->getCollisionShape();
      const btTransform& pose = object->getWorldTransform();
      if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
          const ColliderState* cs = o->colliderAt(i);
          if (cs && ((mask >> cs->layer) & 1u) &&
              sphereTouches(*compound->getChildShape(i), pose * compound->getChildTransform(i), center, radius))
            found->push_back(cs);
        }
      } else {
        const ColliderState* cs = o->colliderAt(0);
        if (cs && ((mask >> cs->layer) & 1u) && sphereTouches(*shape, pose, center, radius)) found->push_back(cs);
      }
      return true;
    }
  } cb;
  cb.triggers = triggers;
  cb.mask = mask;
  cb.center = c;
  cb.radius = radius;
  overlapFound.clear();
  cb.found = &overlapFound;
  broadphase->aabbTest(c - reach, c + reach, cb);
  std::sort(overlapFound.begin(), overlapFound.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
  overlapFound.erase(std::unique(overlapFound.begin(), overlapFound.end()), overlapFound.end());
  out.reserve(overlapFound.size());
  for (const ColliderState* cs : overlapFound) out.push_back(cs->collider);
  return out;
}

}  // namespace rf::physics
