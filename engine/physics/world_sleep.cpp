// Sleeping: bodies at rest leave the solver, the integration and the bounding-box refresh
// until something wakes them. Bullet's islands decide who sleeps together (a body sleeps
// only when everything it touches or is jointed to is ready as well) and wake a sleeping
// island as soon as an awake body touches it; this file decides when a body is ready and
// wakes bodies for what Bullet does not see: forces, moves, joints and removals.
#include <algorithm>

#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace rf::physics {

namespace {

/// Kinetic energy per kilogram of the summed velocities, rotation included.
float restingEnergy(const BodyState& s) {
  return 0.5f * (s.restLinear.length2() + s.inertiaPerMass * s.restAngular * s.restAngular);
}

/// Whether the object takes part in contacts that hold bodies up.
bool supports(const btCollisionObject* o) { return o && o->hasContactResponse(); }

}  // namespace

void WorldImpl::wake(BodyState& s) {
  if (s.nonFinite) return;
  // Forced: Bullet leaves kinematic bodies alone otherwise.
  s.body->activate(true);
}

void WorldImpl::wakeAll() {
  for (auto& b : bodies)
    if (b->inWorld) wake(*b);
}

void WorldImpl::wakeTouching(const btCollisionObject* o) {
  if (!o || !o->getBroadphaseHandle() || !supports(o)) return;
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (!other || m->getNumContacts() == 0) continue;
    if (const PhysObj* p = physObj(other); p && p->body && !p->trigger) wake(*p->body);
  }
}

void WorldImpl::wakeAround(const btCollisionObject* o) {
  // Triggers too: a sleeping body is tested against nothing, so it would not notice one
  // placed over it.
  if (!o || !o->getBroadphaseHandle()) return;
  struct Sleepers : btBroadphaseAabbCallback {
    WorldImpl* w = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object->isActive()) return true;
      if (const PhysObj* p = physObj(object); p && p->body && !p->trigger) w->wake(*p->body);
      return true;
    }
  } cb;
  cb.w = this;
  const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, cb);
}

void WorldImpl::wakeJoint(JointState& s) {
  if (s.a && s.a->inWorld) wake(*s.a);
  if (s.b && s.b->inWorld) wake(*s.b);
}

void WorldImpl::countInteractions() {
  for (auto& b : bodies) b->interactions = static_cast<int>(b->joints.size());
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const PhysObj* a = physObj(m->getBody0());
    const PhysObj* b = physObj(m->getBody1());
    if (!a || !b || a->trigger || b->trigger) continue;
    if (a->body) ++a->body->interactions;
    if (b->body) ++b->body->interactions;
  }
}

void WorldImpl::updateSleep(float dt) {
  countInteractions();
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (!s.inWorld) continue;
    btRigidBody& b = *s.body;
    const int state = b.getActivationState();
    if (state == DISABLE_DEACTIVATION) continue;
    if (state == ISLAND_SLEEPING) {
      if (!s.rb->isKinematic_) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
      }
      continue;
    }
    // Bullet's deactivation time is the time since the body was last woken: Bullet resets
    // it when it wakes an island, wake() when anything else does.
    float waited = b.getDeactivationTime();
    if (waited == 0) {
      s.restLinear.setZero();
      s.restAngular = 0;
    }
    if (waited >= kSleepSeconds * 0.5f) {
      s.restLinear += b.getLinearVelocity();
      s.restAngular += b.getAngularVelocity().z();
      if (restingEnergy(s) >= s.rb->sleepThreshold_ * static_cast<float>(1 + s.interactions) ||
          s.rb->sleepThreshold_ <= 0) {
        waited = 0;
        s.restLinear.setZero();
        s.restAngular = 0;
      }
    }
    waited += dt;
    b.setDeactivationTime(waited);
    if (waited < kSleepSeconds) {
      b.setActivationState(ACTIVE_TAG);
    } else if (b.isKinematicObject()) {
      // Kinematic bodies merge no islands: one that stopped moving sleeps on its own, and
      // what touches it no longer meets a body that seems to creep.
      b.setActivationState(ISLAND_SLEEPING);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      // The island sleeps at the next step when all of it wants to.
      b.setActivationState(WANTS_DEACTIVATION);
    }
  }
}

void WorldImpl::matchTriggersToBodies() {
  for (auto& bp : bodies) {
    BodyState& s = *bp;
    if (s.triggers.empty()) continue;
    const int state = s.inWorld && s.body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    for (ColliderState* t : s.triggers)
      if (t->object && t->object->getActivationState() != state) t->object->forceActivationState(state);
  }
}

}  // namespace rf::physics
