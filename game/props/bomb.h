#pragma once
// The bomb kit: one use blows it up (and an arrow or a hard landing on the ground does
// the same), throwing the doll and everything near it. It blows up once.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/props/kit.h"

namespace rf {

class AudioSource;

class Bomb : public Kit {
 public:
  /// Extra factor on the bomb's un-normalised pushes.
  static constexpr float kPushFactor = 1.5f;

  static void describe(Fields<Bomb>& f);

  void start() override;
  void onCollisionEnter(const Collision& collision) override;

  int useKit() override;
  void BlowUp();
  bool exploded() const { return exploded_; }
  /// How hard a landing struck: with a body on the other side |relative velocity| + its
  /// speed, else the bomb's own speed at the impact; rounded half to even.
  int landingStrength(const Collision& collision) const;

  // --- tuning ---
  float triggerForce = 25;
  float blowForce = 30;
  float blowRadius = 4;
  float shakeDuration = 0.5f;
  std::string explosionClip = "explosion";

  // --- run-time state ---
  Ref<AudioSource> explodeAudio;

 private:
  bool exploded_ = false;
};

}  // namespace rf
