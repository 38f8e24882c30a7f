#pragma once
// One body part of a doll: a rigid body with a collider, its shapes, and (except for the
// root "Hip") the hinge joint to its parent part. It turns collision speed into damage,
// flashes and fades its hit colour, shows its bone when a hit breaks it, notices when
// physics tore its hinge joint off, and reports OnHit, OnBoneBreak and OnTear to its doll.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "game/doll/ground_detector.h"

namespace rf {

class AudioSource;
class Collider;
class Doll;
class HingeJoint;
class RigidBody;

class DollPart : public GroundDetector {
 public:
  static void describe(Fields<DollPart>& f);
  /// The "Sound" setting of the player record; silent when there is no record.
  static bool soundSetting();

  void awake() override;
  void update() override;
  void onCollisionEnter(const Collision& collision) override;

  // --- set-up by the doll ---------------------------------------------------------------------

  /// Child 0 of the rig carries the hit sound, child 1 the bone-break sound.
  void setAudioComponent(GameObject& audioComponent);
  void setPart(Doll& doll, float partDamageMulti, Color baseColor, int orderInLayer, float jointBreakForce,
               bool redDoll, bool oldDoll);
  /// Remembers the part's rest angle to its parent (the template's figure, angle 0 of
  /// every pose); the doll calls it before any pose is shown.
  void recordRestAngle();
  /// Called at the launch, while the part still stands in its pose: from here on spring
  /// targets and joint limits mean angles from the rest figure, whatever pose the joint
  /// entered the simulation in.
  void calibrateJoint();

  // --- damage ------------------------------------------------------------------------------------

  /// Applies damage at a world point: the entry point for collisions, props and weapons.
  void Damage(int damage, Vec3 position);
  void showHit();
  void showBone();
  void setColor(Color c);

  // --- posture and misc ----------------------------------------------------------------------------

  /// Spring towards `angle` degrees from the rest figure; nothing without a hinge joint.
  void SetSpring(float springForce, float damper, float angle);
  /// Spring that holds the joint's current angle.
  void SetSpring(float springForce, float damper);
  void IgnoreCollider(Collider& c);
  void ChangePitch(float pitch);

  Doll* doll() const;
  int minDamage() const;
  /// Rotation of this part relative to its parent part, measured from the rest figure.
  float poseAngle() const;
  /// The bone display is running.
  bool boneShown() const { return static_cast<bool>(boneShow_); }

  // --- tuning (described) --------------------------------------------------------------------------

  /// How long the bone shows, and the slow motion of a core bone's first break.
  float boneShowTime = 0.5f;
  /// Length of the hit-colour fade.
  float hitTime = 2.0f;
  Color hitColor{0.67058825f, 0.13333334f, 0.15294118f, 1};
  /// Fade colour of red dolls.
  Color hitColor2{1, 1, 1, 1};

  // --- run-time state ------------------------------------------------------------------------------

  float partDamageMulti = 1.0f;
  /// The part's drawn shapes (shape or sprite renderers of its direct children), bone excluded.
  std::vector<Ref<Component>> listSprite;
  Ref<GameObject> boneSpite;
  Ref<HingeJoint> partHingeJoint;
  Ref<AudioSource> hitAudio, boneBreakAudio;
  Ref<RigidBody> rigidbody;
  Color baseColor{1, 1, 1, 1};
  /// The colour the fade computed last.
  Color color{1, 1, 1, 1};
  /// Remaining fade time.
  float lerping = 0;
  bool redDoll = false;
  /// Torn off, or without a hinge joint and so never tearable.
  bool teared = true;
  /// The part at the other end of the hinge joint.
  Ref<DollPart> connected;

  Event<int, DollPart&> OnHit;
  Event<int, DollPart&> OnBoneBreak;
  Event<DollPart&> OnTear;

 private:
  Sequence boneDisplay(float seconds);
  bool hingeGone() const;
  void findConnected();
  friend class Doll;

  Ref<Doll> doll_;
  SequenceHandle boneShow_;
  float restAngle_ = 0;
  /// Joint angle minus rest-figure angle, fixed at the launch.
  float angleOffset_ = 0;
  bool calibrated_ = false;
};

}  // namespace rf
