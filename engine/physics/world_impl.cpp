// The world itself: construction, components joining and leaving, which body each
// collider belongs to, and the order of one step.
#include "engine/physics/world_impl.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

// Contacts take the mean of both surfaces: 0.2 against 0.6 gives 0.4, where Bullet's own rule
// would multiply them.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// The list must already be in serial order and the item must carry its serial: with 3, 7 and 9 in
// place, 8 goes in before the 9. Loops over the list then run in the same order however the
// components registered.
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

}  // namespace

btQuaternion zRotation(float degrees) {
  return btQuaternion(btVector3(0, 0, 1), static_cast<btScalar>(degrees * kDeg2Rad));
}

// For a pure z rotation, z and w are the sine and cosine of half the angle: at 90 degrees
// atan2(0.707, 0.707) is 45, doubled 90. The result is not wrapped to half a turn: the same
// rotation with both signs flipped gives -270.
float zDegrees(const btQuaternion& q) { return 2.0f * std::atan2(q.z(), q.w()) * kRad2Deg; }

// Mixes the address and version of each transform from t upward, so a changed version or a
// different ancestor gives another stamp without comparing poses. The transform at stop is left
// out; a null t returns the start value.
uint64_t chainStamp(const Transform* t, const Transform* stop) {
  uint64_t h = 1469598103934665603ull;
  for (; t && t != stop; t = t->parent()) {
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
    h = (h ^ t->version()) * 1099511628211ull;
  }
  return h;
}

// --- Bullet hooks ---

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                WorldImpl& w)
      : btDiscreteDynamicsWorld(d, b, s, c), w_(w) {
    setInternalTickCallback(&DynamicsWorld::preTick, this, true);
  }

 protected:
  // Bullet calls this after the solver and before it moves the bodies, so drag and the spin limit
  // act on solved velocities and already count in this step's motion.
  void integrateTransforms(btScalar timeStep) override {
    w_.integrateExtras(timeStep);
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  }
  // The base method is not called, so Bullet's own sleep timers do not run beside updateSleep.
  void updateActivationState(btScalar timeStep) override { w_.updateSleep(timeStep); }

 private:
  static void preTick(btDynamicsWorld* world, btScalar) {
    static_cast<DynamicsWorld*>(world)->w_.recordPreVelocities();
  }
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
  // Objects that did not move keep their boxes: sleeping bodies and static colliders are
  // never refreshed, moves by hand refresh their own.
  world->setForceUpdateAllAabbs(false);
  anchorShape = std::make_unique<btEmptyShape>();
  anchor = std::make_unique<btRigidBody>(0, nullptr, anchorShape.get());
  layerNames[0] = "Default";
  layerMatrix.fill(0xFFFFFFFFu);
}

WorldImpl::~WorldImpl() {
  // Constraints go before the bodies they point at. The world is reset by hand at the end: left to
  // member order, the filter would be destroyed before the world whose pair cache refers to it.
  for (auto& j : joints) destroyConstraint(*j);
  for (auto& c : colliders) removeColliderObject(*c);
  for (auto& b : bodies) removeBodyFromWorld(*b);
  world.reset();
}

// The components outlive these states; null pointers keep them from reaching into freed memory.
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
  // The address stays good after the move into the list, since only the unique_ptr moves, not the
  // BodyState it owns.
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
  // A joint that is out of the world may have been waiting for this body, so those are marked to
  // be tried again.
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

// Only registers: the role stays None and no shape exists until prepare() assigns the collider and
// has it built.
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
  // A collider that has left a body stays in that body's list until the rebuild, so each list is
  // searched, not only the owner's.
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
  // A part is simulated through its body's shape, so the body has to be rebuilt with it.
  if (s.role == ColliderState::Role::Part && s.owner) s.owner->shapeDirty = true;
}

void WorldImpl::colliderRoleChanged() { structureDirty = true; }

void WorldImpl::jointChanged(JointState& s) {
  s.dirty = true;
  anyJointDirty = true;
}

// --- assignment ---

BodyState* WorldImpl::findBodyFor(const Transform& t) const {
  // The nearest body wins, starting with the collider's own object. A RigidBody without state or
  // of another world is passed over, so after removeBody the search goes on to the next one up.
  for (const Transform* p = &t; p; p = p->parent()) {
    for (auto& c : p->gameObject().components()) {
      auto* rb = dynamic_cast<RigidBody*>(c.get());
      if (rb && rb->state_ && rb->world_ == &owner) return rb->state_;
    }
  }
  return nullptr;
}

void WorldImpl::assignColliders() {
  using Role = ColliderState::Role;
  for (auto& cp : colliders) {
    ColliderState& c = *cp;
    BodyState* owner = findBodyFor(c.collider->transform());
    // Trigger is tested first: under a body it stays an object of its own that follows the body
    // and does not join the compound.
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
    // count is what belongs to the body now, built what of that its list already holds. With A, B
    // and C in the list, C leaving and D joining give count 3 and built 2; C only leaving gives 2
    // and 2 against a list of 3. Either way the body rebuilds.
    if (count != built || built != b->obj.colliders.size()) b->shapeDirty = true;
    if (!b->inWorld) b->shapeDirty = true;
  }
}

// Does nothing inside a step, where Bullet is walking the objects a rebuild would replace. The
// order matters: roles first, then bodies, then static and trigger colliders, and joints last,
// because their frames hang on the centre of mass a rebuild may have moved.
void WorldImpl::prepare() {
  if (stepping) return;
  bool structural = structureDirty;
  if (structureDirty) {
    // Cleared before the work, so a change raised while it runs is kept for a later pass.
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

// --- stepping ---

namespace {

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool finite(const btRigidBody& b) {
  const btQuaternion q = b.getWorldTransform().getRotation();
  return finite(b.getWorldTransform().getOrigin()) && finite(b.getLinearVelocity()) && finite(b.getAngularVelocity()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

}  // namespace

void WorldImpl::dropNonFiniteBodies(const char* when) {
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld || finite(*s.body)) continue;
    log::error("physics: body '{}' became non-finite {}; it is taken out of the simulation", s.rb->gameObject().name(),
               when);
    const auto attached = s.joints;  // destroying a constraint edits the list
    for (JointState* j : attached) destroyConstraint(*j);
    removeBodyFromWorld(s);
    s.nonFinite = true;
    // Its transform keeps the last finite pose written back.
    s.body->setLinearVelocity(btVector3(0, 0, 0));
    s.body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void WorldImpl::step(float dt) {
  currentDt = dt;
  syncPoses();
  applyJointDrives(dt);
  // Catches bad values that came in from the components or the drives before the solver can spread
  // them to neighbours.
  dropNonFiniteBodies("before the step");
  matchTriggersToBodies();
  stepping = true;
  // With zero substeps Bullet takes the whole dt in one tick, so the DynamicsWorld hooks run at
  // most once per step.
  world->stepSimulation(dt, 0, dt);
  stepping = false;
  ++steps;
  // Has to come before writeBack, which would otherwise be handed the broken pose.
  dropNonFiniteBodies("in the step");
  writeBack();
  checkBreaks(dt);
  collectPairs();
  // Last, with stepping already off: a handler may change components, and prepare() would do
  // nothing while the flag is set.
  dispatchEvents();
}

}  // namespace rf::physics
