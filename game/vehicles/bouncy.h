#pragma once
// Makes any rigid body bounce off the ground with a fixed kick: on every ground contact
// its velocity is cleared and it is pushed away from the contact point, so it leaves the
// ground at the same speed whatever the speed of the fall.

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace rf {

class RigidBody;

class Bouncy : public Behaviour {
 public:
  static void describe(Fields<Bouncy>& f);

  void awake() override;
  void onCollisionEnter(const Collision& collision) override;

  /// The kick (an impulse).
  float force = 0;
  Ref<RigidBody> rigidbody;
};

}  // namespace rf
