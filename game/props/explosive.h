#pragma once
// A charge that blows up when something hits it hard enough (or an arrow, a delay or a
// caller says so) and throws everything around it. It blows up once: later contacts and
// calls find it spent, and its pending sequences end with the blast.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace rf {

class AudioSource;
class RigidBody;

class Explosive : public Behaviour {
 public:
  static void describe(Fields<Explosive>& f);

  void onEnable() override;
  void onCollisionEnter(const Collision& collision) override;

  /// Explodes now: pushes what is around, shows the effect, shakes the camera, plays the
  /// sound and destroys the explosive's object. A second call does nothing.
  void BlowUp();
  /// The explosive has gone off (its object goes at the end of the frame).
  bool exploded() const { return exploded_; }
  /// How hard a collision struck: |relative velocity| + |the other body's velocity|,
  /// truncated; -1 when the other side has no rigid body.
  static int impactStrength(const Collision& collision);

  // --- tuning ---
  /// An impact stronger than this sets the charge off (equal does not).
  float triggerForce = 10;
  float blowForce = 60;
  float blowRadius = 5;
  float shakeDuration = 0.3f;
  std::string explosionClip = "explosion";
  /// Shows the rocket explosion instead of the ordinary one.
  bool explodingIronManRocket = false;

  // --- run-time state ---
  Ref<RigidBody> rigidbody;
  Ref<AudioSource> explodeAudio;

 private:
  bool exploded_ = false;
};

}  // namespace rf
