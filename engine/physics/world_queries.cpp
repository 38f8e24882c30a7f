// Queries between steps: rays and sphere overlaps.
#include "engine/physics/world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace rf::physics {

namespace {

/// Rays of unlimited length stop here.
constexpr float kFarAway = 1e5f;

/// Whether a shape placed at `pose` comes within `radius` of `center` (touching counts).
/// Boxes, spheres and capsules are measured in closed form; anything else (hulls) by GJK
/// against the sphere, margins included, as the narrow phase sees them.
bool sphereTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      // Two spheres touch when their centres are no further apart than the sum of the radii.
      // Comparing squares avoids the root.
      const btScalar r = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return (center - pose.getOrigin()).length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 p = pose.invXform(center);
      // Clamping the centre to the box gives the box's nearest point. For half extents of 1 and a
      // centre at (3, 0, 0) that is (1, 0, 0), so a radius of 2 just touches. A centre inside the
      // box is its own nearest point, at distance 0.
      const btVector3 nearest(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                              btClamped(p.z(), -h.z(), h.z()));
      return (p - nearest).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int up = capsule.getUpAxis();
      const btScalar half = capsule.getHalfHeight();
      btVector3 p = pose.invXform(center);
      // Takes away the part of the offset covered by the capsule's inner segment, leaving the
      // vector from the nearest point on it. With half 1, a height of 3 becomes 2 and a height of
      // 0.5 becomes 0.
      p[up] -= btClamped(p[up], -half, half);
      const btScalar r = radius + capsule.getRadius();
      return p.length2() <= r * r;
    }
    default: break;
  }
  if (!shape.isConvex()) return false;  // the world builds convex shapes only
  btVector3 boundCenter;
  btScalar boundRadius;
  // A cheap test against the bounding sphere spares most distant hulls the GJK run.
  shape.getBoundingSphere(boundCenter, boundRadius);
  const btScalar r = radius + boundRadius;
  if ((center - pose * boundCenter).length2() > r * r) return false;
  btSphereShape probe(radius);
  btVoronoiSimplexSolver simplex;
  // GJK alone measures only the gap between separate shapes. This solver handles deep overlap,
  // which then comes back as a negative distance.
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector gjk(&probe, static_cast<const btConvexShape*>(&shape), &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = translation(center);
  input.m_transformB = pose;
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  return result.m_hasResult && result.m_distance <= 0;
}

}  // namespace

// Both queries call this first, so that pending changes are applied and the broadphase boxes match
// the poses left by writeBack.
void WorldImpl::prepareQuery() {
  prepare();
  if (aabbsStale) {
    // Bullet refreshes bounding boxes at the start of a step; queries between steps need
    // them where the bodies are now. Only awake bodies moved in the step (and the
    // triggers that follow them); scenery and moves by hand refresh their own.
    for (auto& b : bodies) {
      if (!b->inWorld || !b->body->isActive()) continue;
      world->updateSingleAabb(b->body.get());
      for (ColliderState* t : b->triggers)
        if (t->inWorld) world->updateSingleAabb(t->object.get());
    }
    aabbsStale = false;
  }
}

// Returns hits nearest first, or just the nearest with closestOnly. A zero direction and a
// distance that is zero, negative or NaN give an empty result.
std::vector<RaycastHit> WorldImpl::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                                              bool closestOnly) {
  prepareQuery();
  std::vector<RaycastHit> out;
  Vec3 d = dir.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return out;
  // An infinite length would make the end point, and every position interpolated from it,
  // unusable.
  float length = std::isfinite(maxDistance) ? maxDistance : kFarAway;
  btVector3 from = toBt(origin), to = toBt(origin + d * length);

  // Raw hit as Bullet reports it; fractions become distances and points after the ray test.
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
    // Replaces Bullet's own group and mask test, so only the trigger flag and the layers decide
    // here. One collider on a wanted layer is enough to let the whole object through;
    // addSingleResult then sorts out the individual colliders.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const PhysObj* o = physObj(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!o || (!triggers && o->trigger)) return false;
      // Objects with no collider on a wanted layer are skipped before the narrow phase.
      for (const ColliderState* c : o->colliders)
        if (c && inLayerMask(mask, c->layer)) return true;
      return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const PhysObj* o = physObj(r.m_collisionObject);
      if (!o) return m_closestHitFraction;
      // For a compound shape Bullet passes the index of the child that was hit as the triangle
      // index. Without shape info, -1 is handed to colliderAt.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const ColliderState* c = o->colliderAt(child);
      // A compound can mix layers, so the child itself is checked again. Returning the fraction
      // unchanged lets the ray carry on past an unwanted collider.
      if (!c || !inLayerMask(mask, c->layer)) return m_closestHitFraction;
      // Only the rotation is applied, as a normal is a direction and must not be shifted by the
      // position.
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hits.push_back({r.m_hitFraction, n, c});
      m_collisionObject = r.m_collisionObject;
      // Shortening the ray lets Bullet skip whatever lies behind the nearest hit so far. When all
      // hits are wanted the fraction stays as it was, so nearer hits do not hide farther ones.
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
    // The direction has unit length, so a fraction of 0.25 on a ray of length 8 is a distance of
    // 2.
    hit.distance = h.fraction * length;
    hit.point = fromBt(from.lerp(to, h.fraction));
    hit.normal = fromBt(h.normal.normalized());
    hit.collider = h.collider->collider;
    // A collider without an owning body reports no rigidbody.
    hit.rigidbody = h.collider->owner ? h.collider->owner->rb : nullptr;
    out.push_back(hit);
  }
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    // Equal distances are ordered by serial, so the result does not depend on the order in which
    // Bullet visited the objects.
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->serial() < b.collider->serial();
  });
  // In closest mode farther hits may have been recorded before the nearest one was found, so the
  // list can still hold several.
  if (closestOnly && out.size() > 1) out.resize(1);
  return out;
}

// Returns each touched collider once, in serial order. A radius that is zero, negative or NaN
// gives an empty result.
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
    // Called for each broadphase box that meets the query box. It returns true on every path, so a
    // rejected object does not end the search.
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const PhysObj* o = physObj(object);
      if (!o || (!triggers && o->trigger) || o->colliders.empty()) return true;
      const btCollisionShape* shape = object->getCollisionShape();
      const btTransform& pose = object->getWorldTransform();
      if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // Child shapes are tested one by one, each at its own pose, because colliderAt(i) maps the
        // child index to the collider it came from.
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
          const ColliderState* cs = o->colliderAt(i);
          if (cs && inLayerMask(mask, cs->layer) &&
              sphereTouches(*compound->getChildShape(i), pose * compound->getChildTransform(i), center, radius))
            found->push_back(cs);
        }
      } else {
        // A shape that is not a compound stands for a single collider, at index 0.
        const ColliderState* cs = o->colliderAt(0);
        if (cs && inLayerMask(mask, cs->layer) && sphereTouches(*shape, pose, center, radius)) found->push_back(cs);
      }
      return true;
    }
  } cb;
  cb.triggers = triggers;
  cb.mask = mask;
  cb.center = c;
  cb.radius = radius;
  // The list is a member reused between calls to save allocations, so two overlap queries on one
  // world must not run at the same time.
  overlapFound.clear();
  cb.found = &overlapFound;
  // The box around the sphere also reaches things near its corners, which sphereTouches then
  // rejects.
  broadphase->aabbTest(c - reach, c + reach, cb);
  std::sort(overlapFound.begin(), overlapFound.end(),
            [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
  // unique() removes only neighbouring duplicates and relies on the sort above. A collider found
  // through several child shapes is reported once.
  overlapFound.erase(std::unique(overlapFound.begin(), overlapFound.end()), overlapFound.end());
  out.reserve(overlapFound.size());
  for (const ColliderState* cs : overlapFound) out.push_back(cs->collider);
  return out;
}

}  // namespace rf::physics
