#pragma once
// Tells whether a body touches the ground, directly or through the bodies linked to it
// (its child bodies) and the body it touched last. Doll parts, vehicle parts and arrows
// are ground detectors, so a doll riding a vehicle whose wheels roll on the road, or
// carrying an arrow stuck in a stair, counts as grounded.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace rf {

class GroundDetector : public Behaviour {
 public:
  static void describe(Fields<GroundDetector>&) {}

  void start() override;
  void onCollisionEnter(const Collision& collision) override;
  void onCollisionExit(const Collision& collision) override;

  /// Links `gd` below this detector (once); the controller links parent to child.
  void AddLink(GroundDetector& gd);
  /// Depth-first search for ground contact; `listChekedGD` collects the visited detectors
  /// and stops loops between detectors that touch each other. Pass an empty list.
  bool CheckForGrounded(std::vector<Ref<GroundDetector>>& listChekedGD);

  /// True for the bodies of a vehicle: the doll looks for them to know it still rides one.
  virtual bool isVehicleBody() const { return false; }

  std::vector<Ref<GroundDetector>> listNext;
  bool touchGround = false;
  /// The detector of the body touched last, or none.
  Ref<GroundDetector> colliding;
};

}  // namespace rf
