#pragma once
// Private to the physics layer: the Bullet objects behind the components and the
// bookkeeping that ties them together. Nothing outside engine/physics includes this.
// WorldImpl's code is split by concept: world_impl.cpp (construction, registration,
// assignment, the step), world_bodies, world_motion, world_joints, world_filter,
// world_events and world_queries.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace rf {
class Collider;
class Engine;
class GameObject;
class HingeJoint;
class Joint;
class PhysicsWorld;
class RigidBody;
class Transform;
}  // namespace rf

namespace rf::physics {

struct BodyState;
struct ColliderState;
struct JointState;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btTransform translation(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }
btQuaternion zRotation(float degrees);
float zDegrees(const btQuaternion& q);

/// What a Bullet collision object stands for; its user pointer points here.
struct PhysObj {
  BodyState* body = nullptr;  // the body whose motion the object follows
  bool trigger = false;
  std::vector<ColliderState*> colliders;  // by compound child index; one for a plain shape
  btCollisionObject* object = nullptr;
  ColliderState* colliderAt(int childIndex) const {
    if (colliders.size() == 1) return colliders[0];
    return childIndex >= 0 && childIndex < static_cast<int>(colliders.size()) ? colliders[childIndex] : nullptr;
  }
};

inline PhysObj* physObj(const btCollisionObject* o) { return o ? static_cast<PhysObj*>(o->getUserPointer()) : nullptr; }

/// Whether bit `layer` of `mask` is set: a layer mask names layers, a layer matrix row
/// the layers that one meets.
inline bool inLayerMask(uint32_t mask, int layer) { return (mask >> layer) & 1u; }

/// A body woken stays awake this long at least. Over the second half of it the velocities
/// are summed, so a body that trembles on the spot adds up to little and one that creeps
/// adds up to more and more; when the energy per kilogram of that sum reaches the body's
/// threshold (RigidBody::sleepThreshold) times one more than its contacts and joints, the
/// wait starts again. A body that waited it out is ready to sleep; its island of contacts
/// and joints sleeps when every body of it is.
inline constexpr float kSleepSeconds = 0.4f;

struct ColliderState {
  enum class Role { None, Part, Static, Trigger };
  Collider* collider = nullptr;
  uint64_t serial = 0;
  Role role = Role::None;
  BodyState* owner = nullptr;  // body it is part of, or that a trigger follows
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Static and Trigger only
  PhysObj obj;                                // Static and Trigger only
  btTransform local;                          // Part/Trigger: pose in the owner's object frame (unscaled)
  float volume = 0;
  int layer = 0;
  uint64_t stamp = 0;   // transform chain stamp when last placed
  Vec3 scale{1, 1, 1};  // lossy scale the shape was built for
  bool shapeDirty = true;
  bool inWorld = false;
};

struct BodyState {
  RigidBody* rb = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  PhysObj obj;                           // colliders = the parts, in child order
  std::vector<ColliderState*> triggers;  // trigger colliders following this body
  std::vector<JointState*> joints;       // joints with this body at either end
  Vec3 comLocal{};                       // centre of mass from the object origin, body-aligned
  float inertiaPerMass = 0;              // moment about z over mass, for the sleep energy
  btVector3 restLinear{0, 0, 0};         // velocities summed over the sleep test's window
  float restAngular = 0;
  int interactions = 0;  // touching pairs and joints this step: each raises the sleep threshold
  Vec3 scale{1, 1, 1};
  uint64_t stamp = 0;              // transform chain stamp after the last write-back
  float writtenRotation = 0;       // unwrapped degrees last written
  btVector3 preVelocity{0, 0, 0};  // linear velocity before the solver
  bool shapeDirty = true;
  bool inWorld = false;
  bool kinematicInWorld = false;  // the mode it was added to the world with
  bool hasSingleShape = false;
  bool nonFinite = false;  // its state went non-finite: out of the world for good
};

struct JointState {
  Joint* joint = nullptr;
  HingeJoint* hinge = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  BodyState* a = nullptr;
  BodyState* b = nullptr;  // null: the world
  bool framesKnown = false;
  btTransform frameA;  // in A's object frame (origin, unscaled)
  btTransform frameB;  // in B's object frame, or world frame without B
  bool dirty = true;   // rebuild the constraint
  bool limitsDirty = true;
  bool inWorld = false;
  btVector3 force{0, 0, 0};
  float torque = 0;
};

struct WorldImpl;

/// Keeps a broadphase pair only if the world lets its objects meet.
class Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(WorldImpl& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  WorldImpl& w_;
};

/// Where a manifold stands in the solver's order: its objects' serials, then its first
/// contact's parts and place.
struct ManifoldKey {
  uint64_t first = 0, second = 0;
  int part0 = -1, part1 = -1;
  float x = 0, y = 0;
  bool operator<(const ManifoldKey& o) const {
    if (first != o.first) return first < o.first;
    if (second != o.second) return second < o.second;
    if (part0 != o.part0) return part0 < o.part0;
    if (part1 != o.part1) return part1 < o.part1;
    if (x != o.x) return x < o.x;
    return y < o.y;
  }
};

/// Drops the contacts between parts of compound bodies that may not meet.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldImpl& w) : btCollisionDispatcher(config), w_(w) {
    setNearCallback(&Dispatcher::nearCallback);
  }
  /// Runs the narrow phase, then puts the manifolds in the order of the objects' serials.
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

 private:
  /// The solver meets contacts in manifold order, and Bullet keeps manifolds in the order
  /// their pairs were found, which hangs on how the broadphase trees happen to be built
  /// (which boxes were refreshed, which bodies slept). Sorted, the same bodies in the same
  /// places give the same step whatever the broadphase did.
  void sortManifolds();

  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

  WorldImpl& w_;
  btManifoldArray manifolds_;
  std::vector<std::pair<ManifoldKey, btPersistentManifold*>> keyed_;
};

/// What a body was doing when a rebuild began; the rebuilt body carries it on.
struct BodyMotion {
  btTransform objectPose;  // unscaled world pose of its object
  btVector3 com;           // world centre of mass
  btVector3 linear, angular;
};

/// One touching pair of colliders in the current step.
struct PairRecord {
  uint64_t serialA = 0, serialB = 0;  // serialA < serialB
  ObjectId colliderA, colliderB;
  ObjectId bodyA, bodyB;
  bool trigger = false;
  btVector3 relVelocity{0, 0, 0};  // B's velocity minus A's, before the solver
  size_t firstContact = 0, contactCount = 0;
  bool operator<(const PairRecord& o) const { return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB; }
};

struct ContactRecord {
  btVector3 pointOnA, pointOnB, normalOnB;  // normal points from B to A
  float distance;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();

  // Registration from the components.
  void addBody(RigidBody& rb);
  void removeBody(RigidBody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void bodyChanged(BodyState& s);  // mass, constraints, kinematic, gravity
  void colliderShapeChanged(ColliderState& s);
  void colliderRoleChanged();  // trigger flag and the like: reassign
  void jointChanged(JointState& s);
  void forgetAll();  // the world goes away before its components

  // Sleeping.
  /// Wakes the body (and, through its island, what it rests on or is jointed to).
  void wake(BodyState& s);
  void wakeAll();
  /// Wakes the bodies touching `o` before it goes away or stops meeting them.
  void wakeTouching(const btCollisionObject* o);
  /// Wakes the bodies whose bounding boxes overlap `o`'s, after it was placed or moved.
  void wakeAround(const btCollisionObject* o);
  void wakeJoint(JointState& s);
  /// After the solver: counts each body's time at rest and marks those ready to sleep.
  void updateSleep(float dt);
  void countInteractions();
  /// Triggers that follow a body sleep and wake with it; static ones always rest.
  void matchTriggersToBodies();

  // Per step.
  void step(float dt);
  /// Builds whatever the components changed since the last step.
  void prepare();

  // Queries.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, bool triggers,
                                     bool closestOnly);
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t mask, bool triggers);

  // Filtering.
  bool pairAllowed(const PhysObj& a, const PhysObj& b) const;
  bool collidersAllowed(const ColliderState& a, const ColliderState& b) const;
  bool isIgnored(uint64_t a, uint64_t b) const;
  void setIgnored(ColliderState* a, ColliderState* b, uint64_t sa, uint64_t sb, bool ignore);
  void refreshObject(btCollisionObject* o);
  void reconsiderPair(btCollisionObject* a, btCollisionObject* b);
  void dropPair(btCollisionObject* a, btCollisionObject* b);
  void refreshAll();

  // Building.
  void assignColliders();
  void rebuildBody(BodyState& s);
  // The steps of rebuildBody, in order.
  BodyMotion motionBeforeRebuild(const BodyState& s) const;
  /// Out of the world, without its old compound and parts.
  void dismantleBody(BodyState& s);
  /// Builds the shapes of the body's parts and places them in its object frame.
  void gatherParts(BodyState& s);
  /// The lone part's shape, the empty shape, or a compound of the parts about `com`.
  btCollisionShape* assembleBodyShape(BodyState& s, const btVector3& com);
  /// A massless body still needs a little mass for the solver.
  float massOf(const BodyState& s) const;
  /// Sets the shape and puts the centre of mass where the object stands; returns its pose.
  btTransform placeCentreOfMass(BodyState& s, btCollisionShape* shape, const btVector3& com,
                                const btTransform& objectPose);
  void applyMassAndMode(BodyState& s, float mass, const btVector3& inertia);
  void applyFreezes(BodyState& s);
  void applyGravity(BodyState& s);
  void applyMaterial(BodyState& s);
  void carryOverVelocity(BodyState& s, const BodyMotion& before, const btVector3& comNow);
  void returnToWorld(BodyState& s, bool wasInWorld);
  /// Constraint frames are measured from the centre of mass; they rebuild when it moves.
  void markJointsDirty(BodyState& s);
  void placeStaticOrTrigger(ColliderState& s);
  void addBodyToWorld(BodyState& s);
  void removeBodyFromWorld(BodyState& s);
  /// Takes every body whose pose or velocity is no longer finite out of the world (with
  /// its joints) before it can spread through contacts and joints; one log line each.
  void dropNonFiniteBodies(const char* when);
  void buildJoint(JointState& s);
  void destroyConstraint(JointState& s);
  bool buildShape(ColliderState& s, Vec3 lossyScale);
  void removeColliderObject(ColliderState& s);

  // Step phases.
  void syncPoses();
  void applyJointDrives(float dt);
  void writeBack();
  void checkBreaks(float dt);
  void collectPairs();
  void dispatchEvents();
  void recordPreVelocities();
  void integrateExtras(float dt);  // drag and angular velocity clamp, after the solver

  /// Takes over a move of the body's transform made since the last step.
  void syncBody(BodyState& s);
  BodyState* findBodyFor(const Transform& t) const;
  btTransform objectPose(const Transform& t) const;      // unscaled world pose of an object
  btTransform bodyObjectPose(const BodyState& s) const;  // object pose from the Bullet body
  void setBodyObjectPose(BodyState& s, const btTransform& objectPose, bool kinematicMove);
  /// Puts the triggers that follow the body where its object stands.
  void placeTriggers(BodyState& s, const btTransform& objectPose);
  void addPairPoints(btPersistentManifold& m, const PhysObj& o0, const PhysObj& o1, const ColliderState* only0,
                     const ColliderState* only1);
  void prepareQuery();

  PhysicsWorld& owner;
  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<Filter> filter;
  std::unique_ptr<btEmptyShape> anchorShape;
  std::unique_ptr<btRigidBody> anchor;  // the world end of joints without a connected body

  std::vector<std::unique_ptr<BodyState>> bodies;         // by serial
  std::vector<std::unique_ptr<ColliderState>> colliders;  // by serial
  std::vector<std::unique_ptr<JointState>> joints;        // by serial
  bool structureDirty = false;
  bool anyShapeDirty = false;
  bool anyJointDirty = false;

  std::array<std::string, 32> layerNames;
  std::array<uint32_t, 32> layerMatrix;  // bit b of row a: layers a and b collide
  bool allLayersCollide = true;
  struct SerialPairHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
      return static_cast<size_t>((p.first * 0x9E3779B97F4A7C15ull) ^
                                 (p.second + 0x632BE59BD9B4E019ull + (p.first << 6)));
    }
  };
  /// Collider serials, smaller first. Looked up for every new broadphase pair.
  std::unordered_set<std::pair<uint64_t, uint64_t>, SerialPairHash> ignored;

  Vec3 gravity{0, -9.81f, 0};
  uint64_t steps = 0;
  float currentDt = 1.0f / 60.0f;
  bool stepping = false;
  bool aabbsStale = false;
  std::vector<std::pair<int, BodyState*>> writeOrder;
  std::vector<std::pair<const ColliderState*, const ColliderState*>> distinct;
  std::vector<const ColliderState*> overlapFound;

  // Events.
  std::vector<PairRecord> pairs, previousPairs;
  std::vector<ContactRecord> contacts, previousContacts;
  struct BreakRecord {
    ObjectId joint;
    float force;
  };
  std::vector<BreakRecord> breaks;
  Collision scratch;
};

/// Chain stamp of a transform and its ancestors, stopping before `stop`.
uint64_t chainStamp(const Transform* t, const Transform* stop = nullptr);

}  // namespace rf::physics
