/*
 * Forms the public face of the physics system: it checks arguments, then forwards to WorldImpl,
 * which holds the Bullet world, the layer tables and the lists of bodies, colliders, joints and
 * touching pairs. Layer rules live in a symmetric bit matrix, and a change to it refreshes the
 * whole world. Stepping and queries are passed straight on, while trigger delivery and the
 * counters are worked out here from the shared lists. Colliders are identified by serial in pair
 * records, so a record can be checked against the colliders that still exist.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace rf {

namespace {

// Guards both the array indexing and the mask shifts, since shifting a 32-bit value by 32 or more
// is undefined.
bool validLayer(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }

}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<RigidBody>("RigidBody");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<ConvexCollider>("ConvexCollider");
  registry.add<HingeJoint>("HingeJoint");
  registry.add<FixedJoint>("FixedJoint");
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
  impl_ = std::make_unique<physics::WorldImpl>(*this);
  registerPhysicsComponents(engine.components());
}

PhysicsWorld::~PhysicsWorld() {
  impl_->forgetAll();
  impl_.reset();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->wakeAll();  // first: Bullet hands the new gravity to awake bodies only
  impl_->world->setGravity(physics::toBt(g));
}

int PhysicsWorld::solverIterations() const { return impl_->world->getSolverInfo().m_numIterations; }

void PhysicsWorld::setSolverIterations(int n) {
  if (n < 1) {
    log::error("solver iterations {} below 1; kept {}", n, solverIterations());
    return;
  }
  impl_->world->getSolverInfo().m_numIterations = n;
}

const std::string& PhysicsWorld::layerName(int layer) const {
  // The function returns a reference, so the out-of-range case needs a string that outlives the
  // call.
  static const std::string none;
  return validLayer(layer) ? impl_->layerNames[layer] : none;
}

void PhysicsWorld::setLayerName(int layer, std::string name) {
  if (!validLayer(layer)) {
    log::error("layer {} out of range; not named '{}'", layer, name);
    return;
  }
  impl_->layerNames[layer] = std::move(name);
}

int PhysicsWorld::layerNamed(std::string_view name) const {
  // Unnamed layers hold an empty name, so an empty search would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (impl_->layerNames[i] == name) return i;
  return -1;
}

uint32_t PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = layerNamed(n);
    if (l < 0)
      log::error("no layer named '{}'", n);
    else
      mask |= 1u << l;
  }
  return mask;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) {
    log::error("layer collision {} / {}: layer out of range", a, b);
    return;
  }
  if (layersCollide(a, b) == collide) return;
  auto& m = impl_->layerMatrix;
  if (collide) {
    // Both rows are written to keep the matrix symmetric, because layersCollide() reads only row
    // a. For layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  // The flag holds only when each row is full, so one excluded pair clears it. It is worked out
  // before refreshAll() so that the refresh sees current values.
  bool all = true;
  for (uint32_t row : m) all = all && row == 0xFFFFFFFFu;
  impl_->allLayersCollide = all;
  impl_->refreshAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return false;
  return physics::inLayerMask(impl_->layerMatrix[a], b);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  impl_->prepare();
  // The states are read only after prepare() has run. The serials identify the pair, which is how
  // isIgnoringCollision() looks it up.
  impl_->setIgnored(a.state_, b.state_, a.serial(), b.serial(), ignore);
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
  return impl_->isIgnored(a.serial(), b.serial());
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) {
  auto hits = impl_->raycastAll(origin, direction, maxDistance, layerMask, hitTriggers, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) {
  return impl_->raycastAll(origin, direction, maxDistance, layerMask, hitTriggers, false);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask, bool hitTriggers) {
  return impl_->overlapSphere(center, radius, layerMask, hitTriggers);
}

void PhysicsWorld::deliverTriggerEnter(Collider& trigger, Collider& other) {
  RigidBody* body = trigger.attachedRigidbody();
  auto raise = [&other](GameObject& go) {
    const auto& comps = go.components();
    // The count is fixed up front, so components that a callback adds miss this event: with 3 at
    // the start, a fourth is not called. The second bound in the loop covers callbacks that shrink
    // the list.
    size_t n = comps.size();
    for (size_t i = 0; i < n && i < comps.size(); ++i)
      if (comps[i]->isActiveAndEnabled()) comps[i]->onTriggerEnter(other);
  };
  raise(trigger.gameObject());
  // A body on the trigger's own object is skipped here, so its components hear the event once.
  if (body && &body->gameObject() != &trigger.gameObject()) raise(body->gameObject());
}

size_t PhysicsWorld::bodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

size_t PhysicsWorld::jointCount() const {
  size_t n = 0;
  for (auto& j : impl_->joints) n += j->inWorld ? 1 : 0;
  return n;
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

size_t PhysicsWorld::awakeBodyCount() const {
  size_t n = 0;
  // inWorld is tested first, so Bullet is asked only about bodies that are in the simulation.
  for (auto& b : impl_->bodies) n += b->inWorld && b->body->isActive() ? 1 : 0;
  return n;
}

std::vector<std::pair<Collider*, Collider*>> PhysicsWorld::touchingPairs() const {
  // A binary search, which needs the colliders sorted by serial. With serials 3, 7 and 9, looking
  // for 8 lands on 9, fails the equality test and gives null.
  auto find = [this](uint64_t serial) -> Collider* {
    const auto& list = impl_->colliders;
    auto it =
        std::lower_bound(list.begin(), list.end(), serial,
                         [](const std::unique_ptr<physics::ColliderState>& c, uint64_t s) { return c->serial < s; });
    return it != list.end() && (*it)->serial == serial ? (*it)->collider : nullptr;
  };
  std::vector<std::pair<Collider*, Collider*>> out;
  for (const auto& p : impl_->pairs)
    if (Collider* a = find(p.serialA))
      if (Collider* b = find(p.serialB)) out.emplace_back(a, b);
  return out;
}

void PhysicsWorld::physicsStep(float dt) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  impl_->step(dt);
}

void PhysicsWorld::sceneUnloading(Scene&) {
  // The scene's components leave the world one by one as they are torn down; the event
  // history must not outlive them.
  impl_->pairs.clear();
  impl_->previousPairs.clear();
  impl_->breaks.clear();
}

}  // namespace rf
