#pragma once
// Private to the physics layer. Bullet solves every joint in three dimensions: a hinge has
// five rows (three to hold the pivot, two to keep the axis), a fixed joint six. Our bodies
// move in x/y and turn about z only, so the rows along z and about x and y can change no
// velocity: the solver applies every impulse through the body's linear and angular factors,
// which are zero there, and the joint feedback goes through the same factors. Such rows still
// cost a full row of work in each of the solver's iterations. `Planar` keeps them out: it
// works out the joint's rows once per step, when the solver asks how many there are, and
// hands the solver only the rows that act on a body that can move. The rows kept are
// exactly the rows Bullet would have made, in the same order, so every step comes out the
// same to the bit.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace rf::physics {

template <class Base>
class Planar : public Base {
 public:
  /// `solverInfo` is the world's: the time step and error reduction the solver will use.
  template <class... Args>
  explicit Planar(const btContactSolverInfo& solverInfo, Args&&... args)
      : Base(std::forward<Args>(args)...), solverInfo_(&solverInfo) {}

  void getInfo1(btTypedConstraint::btConstraintInfo1* info) override {
    Base::getInfo1(info);
    rows_ = info->m_numConstraintRows;
    kept_ = rows_;
    if (rows_ <= 0 || rows_ > kMaxRows) return;
    fillRows();
    kept_ = 0;
    for (int i = 0; i < rows_; ++i)
      if (acts(scratch_[i])) keep_[kept_++] = i;
    if (kept_ == 0) kept_ = rows_;  // nothing to move: leave the joint as Bullet made it
    info->nub = std::max(0, info->nub - (rows_ - kept_));
    info->m_numConstraintRows = kept_;
  }

  void getInfo2(btTypedConstraint::btConstraintInfo2* info) override {
    if (kept_ == rows_) {
      Base::getInfo2(info);
      return;
    }
    const int s = info->rowskip;
    for (int k = 0; k < kept_; ++k) {
      const btSolverConstraint& r = scratch_[keep_[k]];
      for (int a = 0; a < 3; ++a) {
        info->m_J1linearAxis[k * s + a] = r.m_contactNormal1[a];
        info->m_J1angularAxis[k * s + a] = r.m_relpos1CrossNormal[a];
        info->m_J2linearAxis[k * s + a] = r.m_contactNormal2[a];
        info->m_J2angularAxis[k * s + a] = r.m_relpos2CrossNormal[a];
      }
      info->m_constraintError[k * s] = r.m_rhs;
      info->cfm[k * s] = r.m_cfm;
      info->m_lowerLimit[k * s] = r.m_lowerLimit;
      info->m_upperLimit[k * s] = r.m_upperLimit;
    }
  }

 private:
  static constexpr int kMaxRows = 8;

  /// The rows as the solver would have them: cleared, unbounded, the world's mixing on
  /// the first, then filled by Bullet's own joint.
  void fillRows() {
    const btContactSolverInfo& g = *solverInfo_;
    for (int i = 0; i < rows_; ++i) {
      std::memset(static_cast<void*>(&scratch_[i]), 0, sizeof(btSolverConstraint));
      scratch_[i].m_lowerLimit = -SIMD_INFINITY;
      scratch_[i].m_upperLimit = SIMD_INFINITY;
    }
    scratch_[0].m_cfm = g.m_globalCfm;
    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / g.m_timeStep;
    info2.erp = g.m_erp;
    info2.m_J1linearAxis = scratch_[0].m_contactNormal1;
    info2.m_J1angularAxis = scratch_[0].m_relpos1CrossNormal;
    info2.m_J2linearAxis = scratch_[0].m_contactNormal2;
    info2.m_J2angularAxis = scratch_[0].m_relpos2CrossNormal;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &scratch_[0].m_rhs;
    info2.m_damping = g.m_damping;
    info2.cfm = &scratch_[0].m_cfm;
    info2.m_lowerLimit = &scratch_[0].m_lowerLimit;
    info2.m_upperLimit = &scratch_[0].m_upperLimit;
    info2.m_numIterations = g.m_numIterations;
    Base::getInfo2(&info2);
  }

  /// Whether the row can push or turn a body that moves, through the body's factors.
  bool acts(const btSolverConstraint& r) const {
    auto onBody = [](const btRigidBody& b, const btVector3& linear, const btVector3& angular) {
      if (b.getInvMass() == 0) return false;
      const btVector3 l = linear * b.getLinearFactor();
      const btVector3 a = angular * b.getAngularFactor();
      return l.x() != 0 || l.y() != 0 || l.z() != 0 || a.x() != 0 || a.y() != 0 || a.z() != 0;
    };
    return onBody(this->getRigidBodyA(), r.m_contactNormal1, r.m_relpos1CrossNormal) ||
           onBody(this->getRigidBodyB(), r.m_contactNormal2, r.m_relpos2CrossNormal);
  }

  const btContactSolverInfo* solverInfo_;
  std::array<btSolverConstraint, kMaxRows> scratch_;
  std::array<int, kMaxRows> keep_{};
  int rows_ = 0;
  int kept_ = 0;
};

}  // namespace rf::physics
