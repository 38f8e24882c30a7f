// The joints that leave out the rows that cannot act in the plane: how many rows the solver
// gets, and that a world built with them steps exactly like one built with Bullet's own.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/planar_constraint.h"

namespace rf::physics {
namespace {

constexpr float kDt = 1.0f / 60.0f;

/// A small Bullet world: a floor, a box chain hanging from the world by a hinge, a hinged
/// wheel with a motor, a limited hinge and a fixed joint; every body moves in x/y and turns
/// about z unless `freeZ` frees the last one's z position.
class JointWorld {
 public:
  JointWorld(bool planar, bool freeZ = false) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    floor_ = body(0, btVector3(0, -3, 0), std::make_unique<btBoxShape>(btVector3(10, 0.5f, 0.5f)));
    btRigidBody* a = body(2, btVector3(1, 0, 0), box());
    btRigidBody* b = body(1, btVector3(3, 0, 0), box());
    btRigidBody* c = body(1, btVector3(5, 0, 0), box());
    btRigidBody* wheel = body(1, btVector3(5, -1, 0), std::make_unique<btSphereShape>(0.4f));
    btRigidBody* d = body(1, btVector3(7, 0, 0), box());
    if (freeZ) d->setLinearFactor(btVector3(1, 1, 1));
    const btTransform at = [] {
      btTransform t;
      t.setIdentity();
      return t;
    }();
    auto pivot = [&](const btVector3& p) {
      btTransform t = at;
      t.setOrigin(p);
      return t;
    };
    anchor_ = std::make_unique<btRigidBody>(0, nullptr, nullptr);
    hinge(planar, *a, *anchor_, pivot(btVector3(-1, 0, 0)), pivot(btVector3(0, 0, 0)));
    btHingeConstraint* limited = hinge(planar, *a, *b, pivot(btVector3(1, 0, 0)), pivot(btVector3(-1, 0, 0)));
    limited->setLimit(-0.3f, 0.3f);
    fixed(planar, *b, *c, pivot(btVector3(1, 0, 0)), pivot(btVector3(-1, 0, 0)));
    btHingeConstraint* motor = hinge(planar, *wheel, *c, pivot(btVector3(0, 0, 0)), pivot(btVector3(0, -1, 0)));
    motor->enableAngularMotor(true, 6, 2);
    fixed(planar, *c, *d, pivot(btVector3(1, 0, 0)), pivot(btVector3(-1, 0, 0)));
  }
  ~JointWorld() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void step() { world_.stepSimulation(kDt, 0, kDt); }

  /// Every body's pose and velocities, then every joint's feedback, as raw floats.
  std::vector<float> state() const {
    std::vector<float> out;
    auto add = [&out](const btVector3& v) { out.insert(out.end(), {v.x(), v.y(), v.z()}); };
    for (const auto& b : bodies_) {
      add(b->getWorldTransform().getOrigin());
      const btQuaternion q = b->getWorldTransform().getRotation();
      out.insert(out.end(), {q.x(), q.y(), q.z(), q.w()});
      add(b->getLinearVelocity());
      add(b->getAngularVelocity());
    }
    for (const auto& f : feedback_) {
      add(f->m_appliedForceBodyA);
      add(f->m_appliedTorqueBodyA);
    }
    return out;
  }

  /// The rows each joint hands the solver now, in the order the joints were made.
  std::vector<int> rows() {
    std::vector<int> out;
    for (auto& c : constraints_) {
      btTypedConstraint::btConstraintInfo1 info;
      c->getInfo1(&info);
      out.push_back(info.m_numConstraintRows);
    }
    return out;
  }

 private:
  static std::unique_ptr<btCollisionShape> box() { return std::make_unique<btBoxShape>(btVector3(1, 0.2f, 0.5f)); }

  btRigidBody* body(float mass, const btVector3& at, std::unique_ptr<btCollisionShape> shape) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btTransform t;
    t.setIdentity();
    t.setOrigin(at);
    auto b =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia));
    b->setWorldTransform(t);
    b->setLinearFactor(btVector3(1, 1, 0));
    b->setAngularFactor(btVector3(0, 0, 1));
    b->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(b.get());
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(b));
    return bodies_.back().get();
  }

  template <class T>
  T* keep(std::unique_ptr<T> c) {
    feedback_.push_back(std::make_unique<btJointFeedback>());
    c->setJointFeedback(feedback_.back().get());
    c->enableFeedback(true);
    world_.addConstraint(c.get(), true);
    T* raw = c.get();
    constraints_.push_back(std::move(c));
    return raw;
  }

  btHingeConstraint* hinge(bool planar, btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) {
    if (planar) return keep(std::make_unique<Planar<btHingeConstraint>>(world_.getSolverInfo(), a, b, fa, fb, false));
    return keep(std::make_unique<btHingeConstraint>(a, b, fa, fb, false));
  }

  void fixed(bool planar, btRigidBody& a, btRigidBody& b, const btTransform& fa, const btTransform& fb) {
    if (planar)
      keep(std::make_unique<Planar<btFixedConstraint>>(world_.getSolverInfo(), a, b, fa, fb));
    else
      keep(std::make_unique<btFixedConstraint>(a, b, fa, fb));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::unique_ptr<btRigidBody> anchor_;
  btRigidBody* floor_ = nullptr;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<std::unique_ptr<btJointFeedback>> feedback_;
};

TEST(PlanarConstraint, StepsExactlyLikeBulletsOwnJoints) {
  for (bool freeZ : {false, true}) {
    JointWorld bullet(false, freeZ), planar(true, freeZ);
    for (int i = 0; i < 240; ++i) {
      bullet.step();
      planar.step();
      const std::vector<float> expected = bullet.state(), got = planar.state();
      ASSERT_EQ(expected.size(), got.size());
      // To the bit: the rows left out carried nothing a body or a feedback reading could see.
      ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)))
          << "step " << i << (freeZ ? ", a body free in z" : "");
    }
    // Something happened: the chain swung and the wheel turned.
    EXPECT_NE(bullet.state(), JointWorld(false, freeZ).state());
  }
}

struct RowsCase {
  const char* name;
  bool freeZ;
  /// Rows left out per joint: world hinge, limited hinge, fixed, motor hinge, fixed to the
  /// last body.
  std::vector<int> leftOut;
};

class PlanarRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PlanarRows, OnlyTheRowsThatCanMoveABodyReachTheSolver) {
  const RowsCase& c = GetParam();
  JointWorld bullet(false, c.freeZ), planar(true, c.freeZ);
  for (int i = 0; i < 30; ++i) {
    bullet.step();
    planar.step();
  }
  const std::vector<int> all = bullet.rows(), kept = planar.rows();
  ASSERT_EQ(all.size(), c.leftOut.size());
  // Bullet's own: five rows for a hinge and one more for its motor; six for a fixed joint.
  EXPECT_EQ(all[2], 6);
  EXPECT_EQ(all[3], 6);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i] - kept[i], c.leftOut[i]) << "joint " << i;
}

INSTANTIATE_TEST_SUITE_P(Joints, PlanarRows,
                         ::testing::Values(
                             // In the plane a hinge keeps two rows to hold the pivot (and its limit or motor), a
                             // fixed joint those two and one to lock the turn.
                             RowsCase{"InThePlane", false, {3, 3, 3, 3, 3}},
                             // A body free to move along z keeps the row that holds it there.
                             RowsCase{"WithABodyFreeInZ", true, {3, 3, 3, 3, 2}}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rf::physics
