#pragma once
// A solid surface of a level. A hard hit throws dust where it landed; a body that keeps
// grinding along it throws dust only when it is faster still.

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class Ground : public Behaviour {
 public:
  /// Impact strength (relative speed plus the body's speed) from which dust shows.
  float minForceToParticle = 65;
  /// A continuing contact needs this factor more.
  static constexpr float kStayFactor = 1.25f;

  static void describe(Fields<Ground>& f);

  void onCollisionEnter(const Collision& c) override;
  void onCollisionStay(const Collision& c) override;

  /// The truncated impact strength of a collision; -1 without a body on the other side.
  static int impactStrength(const Collision& c);

 private:
  void dustIfAtLeast(const Collision& c, float threshold);
};

}  // namespace rf
