#pragma once
// A bouncy surface: a doll part that hits it is kicked away from the contact. A part that
// only settles onto it (slower than `minSpeed`) is not, or a doll lying on the pad would
// be kicked at every touch and never come to rest.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class AudioSource;

class BounceWhenHit : public Behaviour {
 public:
  /// Impulse strength of the kick.
  float force = 10;
  std::string bounceClip;
  /// Slowest arrival, relative to the surface, that still bounces.
  float minSpeed = 4;
  /// Added on creation; plays the bounce.
  Ref<AudioSource> ballAudio;

  static void describe(Fields<BounceWhenHit>& f);

  void awake() override;
  void onCollisionEnter(const Collision& c) override;
};

}  // namespace rf
