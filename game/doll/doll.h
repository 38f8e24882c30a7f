#pragma once
// The jointed stick figure launched in a dismount. Before the launch it holds the pose
// the player chose; at the launch its parts become free bodies that either grip the
// vehicle with breakable fixed joints or push off the start pad; while the dismount is
// simulated it drives its posture springs, scores air time and flips, turns its parts'
// hits, bone breaks and tears into points and voices, and tells the game controller when
// the dismount may end.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"
#include "game/base/instantiate_object.h"
#include "game/base/stillness.h"
#include "game/doll/doll_vehicle.h"

namespace rf {

class AudioSource;
class BoxCollider;
class Collider;
class DollAnima;
class DollPart;
class DollSkill;
class FixedJoint;
class GameplayHooks;
class GroundDetector;
class RigidBody;
class SpriteRenderer;
class Transform;

enum class DOLL_SIMULATE_STATE : int {
  ON_VEHICLE = 0,
  GROUND_DEFEND = 1,
  FLY_UP = 2,
  FLY_DOWN = 3,
  RELAX = 4,
};

/// The fourteen body parts of every doll, root first.
inline constexpr std::string_view kDollPartNames[] = {"Hip",       "Spine",    "Chest",     "Head",     "RightArm",
                                                      "RightHand", "LeftArm",  "LeftHand",  "RightLeg", "RightKnee",
                                                      "LeftLeg",   "LeftKnee", "RightFoot", "LeftFoot"};

/// The per-part values that follow from a part's name.
struct DollPartRule {
  float damageMultiplier;
  bool leftSide;  // coloured with alterColor
  int sortingOrder;
};
DollPartRule dollPartRule(std::string_view partName);

/// Posture spring targets in degrees from the rest figure, per posture.
struct PostureAngles {
  std::string_view part;
  float groundDefend, flyUp, flyDownFirst, flyDownSecond;
};
/// The table of spring targets; "Hip" has no hinge and is not in it.
const std::vector<PostureAngles>& postureTable();

/// The pose families of a custom map's pose button: for the stick doll, and for the heroes.
extern const std::vector<std::string> kEditorPrefixDefault;
extern const std::vector<std::string> kEditorPrefixNotDefault;

class Doll : public InstantiateObject {
 public:
  static constexpr float STICK_AIR_SCORE = 100.0f;
  static constexpr float STICK_FLIP_SCORE = 200.0f;
  /// Hip speed below which the dismount may end.
  static constexpr float kSettledSpeed = 7.0f;
  /// Game seconds after the launch at which a dismount is cut off.
  static constexpr double kMaxSimulateSeconds = 90.0;
  /// Game seconds after a random push for which its parts are waited for.
  static constexpr double kPushWaitSeconds = 6.0;
  /// A hip that stays this close to the spot it keeps to for `kHeldSeconds` is held there.
  static constexpr float kHeldRadius = 5.0f;
  static constexpr double kHeldSeconds = 4.0;
  /// How fast that spot follows the hip.
  static constexpr float kHeldFollowSeconds = 1.0f;
  /// The doll's centre of mass slower than this (m/s) for `kStillSeconds`: the doll lies
  /// still, and its posture springs let go, leaving only a damper on each joint. Pulling
  /// on light limbs, the springs rock them, make the joints chatter and crawl the doll
  /// along the floor (up to a metre a second), and a body that keeps moving never sleeps.
  /// In free fall the doll is this slow for 2 x 1.2 / 9.8 = 0.24 s at most, at the top of
  /// a throw straight up: only a doll that something holds up lies still, and one that
  /// only pauses on its way (caught on a ledge a moment) keeps its posture.
  static constexpr float kStillSpeed = 1.2f;
  static constexpr double kStillSeconds = 0.7;
  /// The centre of mass faster than this (a hit, a push, the ground giving way) ends the
  /// stillness and gives the posture its springs back.
  static constexpr float kStirSpeed = 2.5f;
  /// How fast (1/s) the dampers of a still doll stop a joint's swing: each damper is this
  /// times the lighter moment of inertia of its two parts. Much stronger dampers on light
  /// limbs make the joints chatter again.
  static constexpr float kStillDampingRate = 40.0f;
  /// Drag (1/s) on every part of a still doll, on top of the dampers: the dampers only
  /// slow one part against the next, so a limb left swinging over an edge, a round head
  /// rocking on a step or the whole figure seesawing on a ledge went on for the rest of
  /// the dismount and kept the doll from sleeping. The linear drag is light enough that a
  /// doll whose ground gives way still falls faster than `kStirSpeed` within a moment.
  static constexpr float kStillAngularDrag = 4.0f;
  static constexpr float kStillLinearDrag = 1.0f;
  /// Sleep threshold (J/kg) of every part of a still doll, sixty times a body's usual: a
  /// figure that only creeps (a few centimetres a second, the joints settling against the
  /// floor) falls asleep where it lies instead of creeping to the end of the dismount.
  static constexpr float kStillSleepThreshold = 0.3f;

  Doll();
  ~Doll() override;
  static void describe(Fields<Doll>& f);

  // Lifecycle.
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

  // --- the launch ------------------------------------------------------------------------------

  /// `amount` is the power bar's fill, 0 to 1; `v` the vehicle, or null for a push off the pad.
  void StartSimulate(float amount, DollVehicle* v);
  /// Lets go of the vehicle and jumps off it.
  void eject();
  /// The hero power of doll `dollId`: 1 rope swing, 2 hook, 3 blade shower, 5 spear
  /// shower, 6 shield; any other id does nothing.
  void ZOR_Pow(int dollId);
  /// Pushes the parts within 2 of `posOverlap` along `direct` (the lightning bonus).
  void AddForceRandom(float amount, Vec3 posOverlap, Vec3 direct);

  // --- poses (before the launch) -------------------------------------------------------------

  void loadPose(const std::string& prefix);
  void loadPose(const std::string& prefix, int index);
  void nextPose();
  void prevPose();
  /// A random pose for a custom map; `doll` is the map's doll id.
  void nextPoseEditor(int doll);

  // --- parts ---------------------------------------------------------------------------------

  /// The part with this name; an unknown name logs and answers null.
  DollPart* getPart(std::string_view partName) const;
  /// Linear search; null when absent.
  DollPart* findPart(std::string_view pName) const;
  /// Every part, in the order of the template's hierarchy.
  std::vector<DollPart*> allParts() const;
  /// Every part's collider ignores `c` from now on.
  void IngnoreCollider(Collider& c);
  void NoVelocity();
  void FreezeDoll();
  /// Shows the custom face `image` (a sprite name; empty hides the face).
  void SetFace(const std::string& image, float aspectRatio);
  void Scream(float pitch);
  void StopScream();

  // --- queries ---------------------------------------------------------------------------------

  /// At least one hold joint still grips an existing vehicle body.
  bool holdVehicle() const;
  /// The "Spine" part's transform: the camera follows it.
  Transform* transformToFollow() const;
  bool IsAlive() const;
  int TearedCount() const { return static_cast<int>(listTearedPart.size()); }
  DOLL_SIMULATE_STATE simulateState() const { return state; }
  /// The vehicle the doll was launched with, while it exists.
  DollVehicle* holdingVehicle() const;
  /// The template of the spray shown where a part was torn off, or null.
  GameObject* tearSprayTemplate() const;
  /// The running game's hooks, or nullptr outside a game.
  GameplayHooks* hooks() const;

  /// Raised once in a flight, when the doll comes to hold no vehicle.
  Event<> OnLetGoOfVehicle;

  // --- part and time events --------------------------------------------------------------------

  void OnPartHit(int damage, DollPart& part);
  void OnPartBreak(int damage, DollPart& part);
  void OnPartTear(DollPart& part);
  void OnGameTimeChange(float timeScale);

  // --- the per-step work (public so tests can drive one rule at a time) -------------------------

  /// The end-of-dismount watch on the hip speed; answers false once the 90 s cap fired.
  bool watchEnd(double t);
  /// The ground test, the air and flip awards.
  void measureAirAndFlips();
  void CheckState();
  void updateDollBehavior(DOLL_SIMULATE_STATE newState);
  bool GetVelocityDollPart() const;
  /// Lets the posture springs go once the doll is slow, and brings them back once a part
  /// is fast again.
  void watchStillness();
  /// The doll lies still (see `kStillSpeed`).
  bool lyingStill() const { return stillness_.still(); }

  // --- tuning (described) -------------------------------------------------------------------------

  Color mainColor{0.95f, 0.95f, 0.92f, 1};
  Color alterColor{0.8f, 0.8f, 0.78f, 1};
  /// A hit whose damage is greater breaks the part's bone.
  int partBreakForce = 20;
  /// Break force and torque of every part's hinge joint.
  int partJointBreakForce = 5000;
  /// A hit whose damage is at most this is ignored.
  int minDamage = 3;
  float pushForce = 100;
  float minPitch = 0.75f, maxPitch = 1.0f;
  Ref<GameObject> pushStart, pushEnd;
  /// Hold points, each a child of a body part.
  std::vector<Ref<GameObject>> Holders;
  Ref<AudioSource> scream, ouch, skill, idle;
  /// Length of one flail cycle while falling.
  float flyDownPhaseTime = 0.6f;
  float springForce = 30;
  /// Layers the parts' anti-tunnelling guard tests.
  uint32_t groundLayer = 0x3;
  float holderBreakForce = 4000;
  /// Name of the tear-spray effect template.
  std::string tearSpray = "TearSpray";
  /// Inactive child copied onto every part: child 0 the hit sound, child 1 the crack.
  Ref<GameObject> soundRig;
  std::string ouchClip, screamClip, skillClip, idleClip;
  bool allowSound = true;
  bool redDoll = false, oldDoll = false;
  Ref<GameObject> dollCustomFace;
  Ref<SpriteRenderer> dollFace;
  /// Hero gear: the trigger boxes of the blade and spear showers (disabled until the power
  /// is used) and the powers the button starts (rope swing, hook, shield).
  Ref<BoxCollider> arrowShowerCol, explodingBladeShowerCol;
  Ref<DollSkill> shieldShower, grappling, grapplingHook;

  // --- run-time state -----------------------------------------------------------------------------

  Ref<DollAnima> anima;
  std::map<std::string, Ref<DollPart>, std::less<>> parts;
  std::vector<std::string> listTearedPart;
  std::vector<std::string> listBreakPart;
  Ref<DollPart> hip;
  double startAirTime = 0;
  int airCount = 0;
  float rotation = 0;
  float TotalAirTime = 0;
  float TotalFlipCount = 0;
  bool isGrounded = true;
  bool onVehicle = false;
  std::vector<Ref<FixedJoint>> holderJoints;
  std::vector<Ref<GroundDetector>> checkGD;
  float relaxVelocity = 6;
  bool flyingDown = false;
  float flyDownPhase = 0;
  DOLL_SIMULATE_STATE state = DOLL_SIMULATE_STATE::RELAX;
  int currentPose = 0;
  double startSimulateTime = 0;
  std::vector<Ref<Collider>> colliderArrayDollPart;
  std::string savedPrefix;
  /// Aspect ratio handed with the face image.
  float faceAspectRatio = 1;
  /// The launch happened (the parts belong to physics).
  bool simulated = false;

 private:
  void startHoldVehicle();
  /// Lets go of the holds whose vehicle body no longer exists.
  void dropLostHolds();
  /// Whether a vehicle body an intact hold grips is grounded (the search goes on with
  /// `checkGD`, so the doll's own parts are not visited twice).
  bool groundedThroughHolds();
  void AddArrowForce(float amount);
  void setPostureSprings(int column, float strength);
  /// The springs of `state`; nothing while the doll lies still.
  void applyPosture();
  /// Speed of the centre of mass of the parts still on the course.
  float centreOfMassSpeed() const;
  /// The still doll's drag and sleep threshold on every part (true), or each part's own
  /// again (false).
  void dragAsStill(bool still);
  /// Gives the parts of a still doll that left the course their own drag back.
  void letOffCourseFall();
  void playPose(const std::string& prefix, int index);
  void addScore(int64_t amount, SCORE_TYPE type);
  double now() const;
  bool listedBroken(std::string_view name) const;
  bool listedTorn(std::string_view name) const;

  std::vector<Ref<DollPart>> order_;  // parts in hierarchy order
  Ref<Object> holdingVehicle_;
  bool letGoOfVehicle_ = false;
  /// When AddForceRandom last pushed.
  double pushTime_ = 0;
  /// The spot the hip keeps to, and since when (on the doll's clock) it has stayed near it.
  Vec3 heldAt_;
  double heldSince_ = 0;
  /// Whether the doll lies still, on the doll's clock.
  Stillness stillness_{kStillSpeed, kStirSpeed, kStillSeconds};
  /// Each part's own drag and angular drag, kept while the still doll's drag is on.
  struct OwnDrag {
    Ref<RigidBody> body;
    float drag, angularDrag, sleepThreshold;
  };
  std::vector<OwnDrag> ownDrags_;
  std::vector<Subscription> subscriptions_;
  Subscription timeSubscription_;
};

}  // namespace rf
