// Which colliders may meet: layers, ignored pairs and joints, asked by the broadphase for
// new pairs and by the narrow phase for the parts of compound bodies.
#include "engine/physics/world_impl.h"

#include <algorithm>

namespace rf::physics {

// Bullet asks this when two boxes begin to overlap and keeps the pair only on true. An object with
// no PhysObj behind its user pointer meets nothing. The answer is not asked again while the pair
// lives, so a change of layers or ignores has to go through refreshObject, refreshAll, dropPair or
// reconsiderPair to count.
bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const PhysObj* a = physObj(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const PhysObj* b = physObj(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return a && b && w_.pairAllowed(*a, *b);
}

// Bodies made of several colliders reach the narrow phase as one object; contacts
// between colliders whose layers do not meet (or that ignore each other) are dropped.
void Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  // The default callback creates the pair's algorithm and fills its manifolds, so it has to run
  // before there are contacts to drop.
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
    // The sides come from the manifold, not from the pair: an algorithm may hold the two objects
    // the other way round, and m_index0 and m_index1 go with the manifold's own bodies.
    const PhysObj* o0 = physObj(man->getBody0());
    const PhysObj* o1 = physObj(man->getBody1());
    if (!o0 || !o1) continue;
    // Counts down because removeContactPoint moves the last point into the freed slot; from this
    // end that point has been judged already.
    for (int i = man->getNumContacts() - 1; i >= 0; --i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      const ColliderState* c0 = o0->colliderAt(pt.m_index0);
      const ColliderState* c1 = o1->colliderAt(pt.m_index1);
      if (!c0 || !c1 || !self.w_.collidersAllowed(*c0, *c1)) man->removeContactPoint(i);
    }
  }
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  sortManifolds();
}

namespace {

// A body's own object takes the body's serial. A trigger or static collider takes its collider's,
// since several triggers can follow one body and would otherwise share a number. Objects with
// nothing behind them get 0 and sort first.
uint64_t serialOf(const btCollisionObject* o) {
  const PhysObj* p = physObj(o);
  if (!p) return 0;
  if (p->body) return p->trigger && !p->colliders.empty() ? p->colliders[0]->serial : p->body->serial;
  return p->colliders.empty() ? 0 : p->colliders[0]->serial;
}

ManifoldKey keyOf(const btPersistentManifold& m) {
  ManifoldKey k;
  k.first = serialOf(m.getBody0());
  k.second = serialOf(m.getBody1());
  if (m.getNumContacts() > 0) {
    const btManifoldPoint& pt = m.getContactPoint(0);
    k.part0 = pt.m_index0;
    k.part1 = pt.m_index1;
    k.x = pt.m_localPointA.x();
    k.y = pt.m_localPointA.y();
  }
  return k;
}

}  // namespace

void Dispatcher::sortManifolds() {
  const int n = m_manifoldsPtr.size();
  if (n < 2) return;
  keyed_.clear();
  keyed_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keyed_.emplace_back(keyOf(*m_manifoldsPtr[i]), m_manifoldsPtr[i]);
  // Compares the key alone: the pointer would bring memory addresses into the order.
  std::stable_sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < n; ++i) {
    m_manifoldsPtr[i] = keyed_[static_cast<size_t>(i)].second;
    m_manifoldsPtr[i]->m_index1a = i;  // where releaseManifold looks for it
  }
}

bool WorldImpl::isIgnored(uint64_t a, uint64_t b) const {
  if (ignored.empty()) return false;
  return ignored.count(a < b ? std::make_pair(a, b) : std::make_pair(b, a)) != 0;
}

// Only a's row is read, so the matrix has to be symmetric for the order of a and b not to matter.
// With a on layer 2 and b on layer 5 the test is bit 5 of row 2.
bool WorldImpl::collidersAllowed(const ColliderState& a, const ColliderState& b) const {
  if (!allLayersCollide && !inLayerMask(layerMatrix[a.layer], b.layer)) return false;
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
  // One allowed combination is enough to keep the whole pair; nearCallback drops the contacts of
  // the others. A body without colliders falls through to false.
  for (const ColliderState* ca : a.colliders)
    for (const ColliderState* cb : b.colliders)
      if (collidersAllowed(*ca, *cb)) return true;
  return false;
}

void WorldImpl::refreshObject(btCollisionObject* o) {
  if (!o || !o->getBroadphaseHandle()) return;
  // What it met may meet it no longer (or now): both sides look again awake.
  wakeTouching(o);
  if (const PhysObj* p = physObj(o); p && p->body && !p->trigger) wake(*p->body);
  // Recreates the proxy, which throws its pairs away and finds them anew through the filter.
  // wakeTouching has to come before, while the old contacts still exist, and wakeAround after,
  // when the new box is in place.
  world->refreshBroadphaseProxy(o);
  wakeAround(o);
}

void WorldImpl::dropPair(btCollisionObject* a, btCollisionObject* b) {
  if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
  broadphase->getOverlappingPairCache()->removeOverlappingPair(a->getBroadphaseHandle(), b->getBroadphaseHandle(),
                                                               dispatcher.get());
}

// Lifting an ignore moves no box, so the broadphase would not offer the pair by itself.
// addOverlappingPair still asks the filter, so a pair refused for another reason stays out.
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
    if (b->inWorld && b->body->getBroadphaseHandle()) world->refreshBroadphaseProxy(b->body.get());
  for (auto& c : colliders)
    if (c->inWorld && c->object && c->object->getBroadphaseHandle()) world->refreshBroadphaseProxy(c->object.get());
  wakeAll();
}

void WorldImpl::setIgnored(ColliderState* a, ColliderState* b, uint64_t sa, uint64_t sb, bool ignore) {
  auto key = sa < sb ? std::make_pair(sa, sb) : std::make_pair(sb, sa);
  if (ignore ? !ignored.insert(key).second : ignored.erase(key) == 0) return;
  if (!a || !b) return;
  auto objectOf = [](ColliderState* c) -> btCollisionObject* {
    // A part has no collision object of its own; the pair the broadphase knows is that of its
    // body.
    if (c->role == ColliderState::Role::Part) return c->owner ? c->owner->body.get() : nullptr;
    return c->object.get();
  };
  btCollisionObject* oa = objectOf(a);
  btCollisionObject* ob = objectOf(b);
  for (btCollisionObject* o : {oa, ob})
    if (const PhysObj* p = physObj(o); p && p->body) wake(*p->body);
  if (ignore) {
    dropPair(oa, ob);
  } else {
    reconsiderPair(oa, ob);
  }
}
}  // namespace rf::physics
