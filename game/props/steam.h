#pragma once
// An upward jet: every rigid body inside its trigger volume is lifted along the jet's up
// axis, whatever its mass, for a limited time per body.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/props/prop.h"

namespace rf {

class AudioSource;
class IsVisibleByCam;
class RigidBody;

class Steam : public Prop {
 public:
  static void describe(Fields<Steam>& f);

  void onEnable() override;
  void update() override;
  void onTriggerStay(Collider& other) override;

  // --- tuning ---
  /// Acceleration along the jet's up axis at time scale 1.
  float windForce = 30;
  Ref<AudioSource> steamSound;
  std::string steamClip = "steam";
  /// The visibility flag of the jet; without one the jet is silent.
  Ref<IsVisibleByCam> visibility;
  /// Physics time a body is lifted before the jet lets it fall through.
  float liftSeconds = 2.5f;

 private:
  std::vector<std::pair<Ref<RigidBody>, float>> lifted_;
};

}  // namespace rf
