#pragma once
// The rocket kit: one use lights it; it pushes straight up for `launchDuration` seconds
// of game time (weaker in slow motion), lets go of the doll and blows up.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/props/kit.h"

namespace rf {

class AudioSource;
class TrailRenderer;

class Missile : public Kit {
 public:
  static void describe(Fields<Missile>& f);

  void awake() override;

  int useKit() override;
  void BlowUp();
  bool exploded() const { return exploded_; }
  bool launching() const { return static_cast<bool>(launch_); }

  // --- tuning ---
  /// The smoke trail, hidden until the launch.
  Ref<TrailRenderer> trailRenderer;
  float launchDuration = 1.2f;
  float launchForce = 400;
  float blowForce = 25;
  float blowRadius = 4;
  float shakeDuration = 0.5f;
  Ref<AudioSource> missileSound;
  std::string missileSizzleClip = "rocket_sizzle";
  std::string missileExplosionClip = "explosion";

 private:
  Sequence launch();

  SequenceHandle launch_;
  bool exploded_ = false;
};

}  // namespace rf
