#pragma once
// A spinning blade: whatever touches it is flung along the blade's edge and twisted, on
// every physics step of the contact, and a doll part is cut on every one of them.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace rf {

class AudioSource;
class IsVisibleByCam;

class Saw : public Behaviour {
 public:
  static void describe(Fields<Saw>& f);

  void awake() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override;
  void onCollisionStay(const Collision& collision) override;

  /// The push, twist and cut of one step of contact.
  void slice(const Collision& collision);
  /// The damage one step of contact does to a doll part (before the part's own checks).
  static int sliceDamage(float relativeSpeed, float partDamageMulti, int minDamage);

  // --- tuning ---
  /// The spinning blade drawn; turned every frame.
  Ref<GameObject> rotator;
  /// +1 or -1; 0 picks one at random on creation.
  int rotateSide = 0;
  /// Degrees per second.
  float rotateSpeed = 360;
  float torqueHit = 20;
  std::string sawHitClip = "saw";

  // --- run-time state ---
  Ref<AudioSource> sawAudio;

 private:
  Ref<IsVisibleByCam> visibility_;
  bool visibilityLooked_ = false;
};

}  // namespace rf
