#pragma once
// Keeps a fast, small body from passing through thin surfaces between two physics steps:
// when it moved further than its smallest half-size, a ray along the move finds what it
// skipped, and the body is put back in front of it (or the trigger it skipped is told).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace rf {

class Collider;
class RigidBody;

class DontGoThroughThings : public Behaviour {
 public:
  /// Kept for content; not consulted.
  bool sendTriggerMessage = false;
  /// Layers the guard tests; the doll narrows it to its ground layers.
  uint32_t layerMask = 0xFFFFFFFFu;
  /// Fraction of the smallest half-size left as a gap when the body is pulled back.
  float skinWidth = 0.1f;

  // Taken when it starts.
  float minimumExtent = 0;
  float partialExtent = 0;
  float sqrMinimumExtent = 0;
  Vec3 previousPosition;
  Ref<RigidBody> myRigidbody;
  Ref<Collider> myCollider;

  static void describe(Fields<DontGoThroughThings>& f);

  void start() override;
  void fixedUpdate() override;
};

}  // namespace rf
