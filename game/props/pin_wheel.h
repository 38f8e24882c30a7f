#pragma once
// The propeller kit: each use spins the fan and lifts the body part for
// `launchDuration` seconds of game time; it stays on the doll for the next use.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/props/kit.h"

namespace rf {

class AudioSource;

class PinWheel : public Kit {
 public:
  static void describe(Fields<PinWheel>& f);

  void awake() override;

  /// With uses left: restarts the spin and uses one up. Answers the uses left.
  int useKit() override;
  bool spinning() const { return static_cast<bool>(spin_); }
  /// Spins started since creation.
  int spinsStarted() const { return spinsStarted_; }

  // --- tuning ---
  /// The spinning fan, hidden while the pinwheel rests.
  Ref<GameObject> fan;
  float launchDuration = 1.5f;
  float launchForce = 250;
  Ref<AudioSource> pinWheelSound;
  std::string pinWheelClip = "pinwheel";

 private:
  Sequence spin();

  SequenceHandle spin_;
  int spinsStarted_ = 0;
};

}  // namespace rf
