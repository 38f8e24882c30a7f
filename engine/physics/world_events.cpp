// Contact events: the touching collider pairs of each step, and the enter, stay and exit
// callbacks worked out from them.
#include "engine/physics/world_impl.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

/// Collisions count as touching from this separation on (metres), so resting contacts
/// that hover a hair above the surface do not flicker between enter and exit.
constexpr float kContactOffset = 0.01f;

// Calls f on the active components of one object. Callbacks may add or remove components: the
// count is fixed at the start, so ones appended meanwhile are not called, and the second bound
// stops the loop if the list shrinks. Whether a component is enabled is checked right before its
// call, so one disabled by an earlier callback is skipped.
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
  // A collider on the body's own object would otherwise have its components called twice.
  if (body && &body->gameObject() != &c.gameObject()) deliver(body->gameObject(), f);
}

enum class Phase { Enter, Stay, Exit };

/// The member of an enter / stay / exit family of callbacks that the phase calls.
template <class Callback>
Callback forPhase(Phase phase, Callback enter, Callback stay, Callback exit) {
  return phase == Phase::Enter ? enter : phase == Phase::Stay ? stay : exit;
}

}  // namespace

// Adds at most one record to pairs, created at the first point that counts, so a manifold whose
// points are all too far apart leaves no trace. only0 and only1 restrict the call to one collider
// pair of a compound; null accepts any collider.
void WorldImpl::addPairPoints(btPersistentManifold& m, const PhysObj& o0, const PhysObj& o1, const ColliderState* only0,
                              const ColliderState* only1) {
  bool trigger = o0.trigger || o1.trigger;
  // Triggers need a real overlap. A gap of 0.005 counts as touching for a collision but not for a
  // trigger.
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
      // The collider with the lower serial becomes A, whichever order Bullet reports. The same
      // pair thus has the same key in each step, which the merge in collectPairs() and the
      // matching in dispatchEvents() rely on.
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
      // Velocity of B as seen from A, with zero for a side without a body. If A falls at (0, -5,
      // 0) onto scenery, this is (0, 5, 0).
      nr.relVelocity = (bb ? bb->preVelocity : btVector3(0, 0, 0)) - (ba ? ba->preVelocity : btVector3(0, 0, 0));
      // A record refers to its points by start index and count. They lie in one run because
      // nothing else is appended to contacts during this call.
      nr.firstContact = contacts.size();
      pairs.push_back(nr);
      rec = &pairs.back();
    }
    // One touching point is enough for a trigger; its events carry no contact points.
    if (trigger) break;
    ContactRecord cr;
    cr.pointOnA = swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
    cr.pointOnB = swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB;
    // Bullet's normal points from its second object towards the first, so swapping the sides means
    // flipping it. Stored normals point from B towards A.
    cr.normalOnB = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
    cr.distance = pt.getDistance();
    contacts.push_back(cr);
    ++rec->contactCount;
  }
}

void WorldImpl::collectPairs() {
  // Swapping keeps the last step's lists for comparison and reuses the older buffers without
  // copying.
  std::swap(pairs, previousPairs);
  std::swap(contacts, previousContacts);
  pairs.clear();
  contacts.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    // Bullet can keep a manifold for objects that are merely near each other, with no points in
    // it.
    if (m->getNumContacts() == 0) continue;
    const PhysObj* o0 = physObj(m->getBody0());
    const PhysObj* o1 = physObj(m->getBody1());
    if (!o0 || !o1) continue;
    // With one collider on each side there is a single possible pair, so no search is needed.
    if (o0->colliders.size() == 1 && o1->colliders.size() == 1) {
      addPairPoints(*m, *o0, *o1, nullptr, nullptr);
      continue;
    }
    // One manifold may hold several collider pairs of compound bodies: one record each.
    distinct.clear();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      std::pair<const ColliderState*, const ColliderState*> key(o0->colliderAt(pt.m_index0),
                                                                o1->colliderAt(pt.m_index1));
      if (key.first && key.second && std::find(distinct.begin(), distinct.end(), key) == distinct.end())
        distinct.push_back(key);
    }
    for (auto& [c0, c1] : distinct) addPairPoints(*m, *o0, *o1, c0, c1);
  }
  // Brings equal pairs side by side for the merge below and gives dispatchEvents() two lists in
  // the same order to walk in step.
  std::sort(pairs.begin(), pairs.end());
  // Two manifolds can report the same collider pair; merge them.
  for (size_t i = 1; i < pairs.size();) {
    if (pairs[i].serialA == pairs[i - 1].serialA && pairs[i].serialB == pairs[i - 1].serialB) {
      PairRecord& keep = pairs[i - 1];
      const PairRecord& dup = pairs[i];
      // The points are copied out first, since inserting a vector's own elements into it is not
      // allowed. The joined run goes at the end: runs of 2 at index 0 and 1 at index 5 in a list
      // of 6 become a run of 3 at index 6. The old entries stay, but no record refers to them.
      std::vector<ContactRecord> merged(contacts.begin() + static_cast<long>(keep.firstContact),
                                        contacts.begin() + static_cast<long>(keep.firstContact + keep.contactCount));
      merged.insert(merged.end(), contacts.begin() + static_cast<long>(dup.firstContact),
                    contacts.begin() + static_cast<long>(dup.firstContact + dup.contactCount));
      keep.firstContact = contacts.size();
      keep.contactCount = merged.size();
      contacts.insert(contacts.end(), merged.begin(), merged.end());
      // The index stays where it is, so a third record of the same pair is compared with the kept
      // one too.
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
    // The joint may have been destroyed since it broke; its id then resolves to null.
    if (!j) continue;
    float force = b.force;
    deliver(j->gameObject(), [force](Component& c) { c.onJointBreak(force); });
  }

  // Walks the current and previous pairs together, as in a merge of sorted lists. With 1-2 and 1-3
  // before and 1-3 and 2-4 now, it reports exit for 1-2, stay for 1-3 and enter for 2-4. Each pass
  // handles one kind, and the trigger pass runs first.
  auto forEachEvent = [&](bool triggerPass, auto&& fn) {
    size_t i = 0, k = 0;
    while (i < pairs.size() || k < previousPairs.size()) {
      const PairRecord* cur = i < pairs.size() ? &pairs[i] : nullptr;
      const PairRecord* old = k < previousPairs.size() ? &previousPairs[k] : nullptr;
      if (cur && old && !(*cur < *old) && !(*old < *cur)) {
        // A pair that turned from trigger to collision or back is no stay: it exits as the old
        // kind and enters as the new one, each in its own pass.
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
    // Earlier callbacks may have destroyed a collider. The event is then dropped, an exit
    // included, as there is nothing left to pass as the other side.
    if (!ca || !cb) return;
    RigidBody* ba = resolveBody(r.bodyA);
    RigidBody* bb = resolveBody(r.bodyB);
    auto call = forPhase(phase, &Component::onTriggerEnter, &Component::onTriggerStay, &Component::onTriggerExit);
    deliverToSide(*ca, ba, [&](Component& c) { (c.*call)(*cb); });
    // Callbacks on the first side may have destroyed either collider, so both are looked up again
    // before the pointers are used.
    if (resolveCollider(r.colliderA) && resolveCollider(r.colliderB))
      deliverToSide(*cb, bb, [&](Component& c) { (c.*call)(*ca); });
  });

  forEachEvent(false, [&](Phase phase, const PairRecord& r, bool fromPrevious) {
    Collider* ca = resolveCollider(r.colliderA);
    Collider* cb = resolveCollider(r.colliderB);
    if (!ca || !cb) return;
    RigidBody* ba = resolveBody(r.bodyA);
    RigidBody* bb = resolveBody(r.bodyB);
    auto call = forPhase(phase, &Component::onCollisionEnter, &Component::onCollisionStay, &Component::onCollisionExit);
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ca : cb;
      Collider* other = side == 0 ? cb : ca;
      // One shared object is refilled for each side, which spares an allocation per event.
      // Receivers get a reference to it, so its contents hold only for the duration of the call.
      Collision& col = scratch;
      col.rigidbody = side == 0 ? bb : ba;
      col.collider = other;
      col.gameObject = &other->gameObject();
      // The stored value is B relative to A, which suits A's side; B's side sees the opposite.
      col.relativeVelocity = fromBt(side == 0 ? r.relVelocity : -r.relVelocity);
      col.contacts.clear();
      // An exit record indexes the previous step's points, not the current list read here, so
      // exits are delivered without contact points.
      if (!fromPrevious)
        for (size_t n = 0; n < r.contactCount; ++n) {
          const ContactRecord& cr = contacts[r.firstContact + n];
          ContactPoint p;
          // Each side is given the point on the other collider's surface and a normal that points
          // towards itself.
          p.point = fromBt(side == 0 ? cr.pointOnB : cr.pointOnA);
          p.normal = fromBt(side == 0 ? cr.normalOnB : -cr.normalOnB);
          p.separation = cr.distance;
          p.thisCollider = self;
          p.otherCollider = other;
          col.contacts.push_back(p);
        }
      deliverToSide(*self, side == 0 ? ba : bb, [&](Component& c) { (c.*call)(col); });
      // Stops before the second side if a callback destroyed one of the two colliders.
      if (!resolveCollider(r.colliderA) || !resolveCollider(r.colliderB)) return;
    }
  });
}

}  // namespace rf::physics
