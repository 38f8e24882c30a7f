#pragma once
// The gameplay camera: frames the level's prop slots while props are placed, otherwise
// follows the doll's spine (its hip once the two are torn apart), zooming out the further
// the doll runs ahead, and shakes on explosions. It moves in the physics step so it keeps
// pace with the bodies.

#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"

namespace rf {

class Camera;
class Doll;
class GameController;
class RigidBody;

class IngameCamera : public Behaviour {
 public:
  /// Smoothing time of the zoom in follow mode.
  float time = 0.1f;
  /// Zoom growth per world unit between the camera and the doll.
  float _zoom = 0.2f;
  /// Base smoothing time in props view.
  float CameraSmoothTime = 0.01f;
  /// Upper bound of the orthographic size in follow mode.
  float maxZoom = 40;
  /// Factor on the summed slot bounds in props view (0.5 = their centre).
  float camOffset = 0.5f;
  /// Margin around the prop slots in props view.
  float prefix = 3;
  /// Overall factor on the follow-mode orthographic size.
  float zoomVal = 0.7f;
  /// Top speed of the follow, units per second.
  float moveForwardVal = 5;
  /// Smoothing time of the follow: the camera trails a steadily moving doll by about
  /// its speed times this.
  float followTime = 0.25f;
  /// The camera aims this many seconds ahead along the doll's path, so a flight shows
  /// where it is going rather than where it has been.
  float leadTime = 0.25f;
  /// Where the followed doll rests on screen, as a fraction of the view height from the
  /// top (the flight controls take the lower part).
  float dollScreenY = 0.4f;
  /// Fraction of the view height from the top at which the flight controls begin; the
  /// doll is kept above it.
  float controlsTop = 0.625f;
  /// Margin, as a fraction of the view, inside the framed region at which the camera
  /// pushes instead of easing, so the doll cannot leave the frame however fast it moves.
  float pushMargin = 0.05f;
  /// Size factor while slow motion runs: the camera closes in on the doll, so the slowed
  /// moment reads as one.
  float slowZoom = 0.8f;
  /// Before the launch the view also takes in the level's first overview point past the
  /// start, inside the part of the screen the pre-launch controls leave free (fractions of
  /// the view from the left and from the top: the score card and the hero buttons take
  /// the top left, the mission and the launch controls the lower half), zooming out by at
  /// most `startZoomLimit` times its resting size.
  float startViewLeft = 0.3f;
  float startViewRight = 0.88f;
  float startViewTop = 0.16f;
  float startViewBottom = 0.5f;
  float startZoomLimit = 1.5f;
  /// Points carried by the camera at which the rope and hook heroes aim.
  Ref<GameObject> ropeTargetPoint;
  Ref<GameObject> hookTargetPoint;
  /// The camera component; the one on this object when left empty.
  Ref<Camera> cam;

  /// Frame the prop slots instead of following the doll (the controller switches it).
  bool propsView = false;
  /// The current level's prop slots, refilled at every level spawn.
  std::vector<Ref<GameObject>> loadedPropPlacers;

  static void describe(Fields<IngameCamera>& f);

  void awake() override;
  void fixedUpdate() override;

  float TimeZoom() const { return time; }
  void setTimeZoom(float t) { time = t; }
  /// The transform the camera follows: the doll's spine while it hangs on the hip, the
  /// hip once the two are torn apart; nullptr without a doll.
  Transform* dollTarget() const;
  /// The body of the followed part, or nullptr.
  RigidBody* rigibodySpine() const;

  /// Shakes by up to `strength` units for `duration` seconds of game time. The shake runs
  /// on the camera, so it ends even when whatever exploded is gone by then.
  SequenceHandle Shake(float duration, float strength);

  /// Puts the camera at once on the doll, sized to show it and its vehicle whole.
  void snapToDoll();

  /// Whether a world point lies in the framed region of the view: the central 70% of the
  /// view in both directions, and above the flight controls.
  bool inFramedRegion(Vec3 world) const;

  float shakeStrength() const { return _shakeStrength; }
  float originOrtho() const { return _originOrtho; }
  /// The follow-mode size target of the last step.
  float newOrtho() const { return _newOrtho; }

 private:
  Sequence shakeSequence(float duration, float strength);
  void framePropSlots(Camera& c, float dt);
  void followDoll(Camera& c, float dt);
  /// The camera position that puts `target` at its resting place on screen.
  Vec3 restingPosition(Vec3 target, float ortho) const;
  /// The smallest size that shows the doll and its vehicle whole.
  float framingSize() const;
  /// The bounds of the doll and its vehicle; false without either.
  bool loadoutBounds(Vec3& lo, Vec3& hi) const;
  /// The pre-launch view (position and size) that shows the doll, its vehicle and the
  /// course's first overview point; false when the level has no such point.
  bool startView(float restSize, Vec3& position, float& size) const;
  /// Moves the camera the least that brings `world` back inside the pushed region.
  void keepInside(Camera& c, Vec3 world, Vec3 velocity);
  /// The game controller's current doll, or nullptr.
  Doll* followedDoll() const;

  Transform* _transform = nullptr;
  Vec3 _newPosition;
  float _originOrtho = 0;
  float _newOrtho = 0;
  float _orthoVelocity = 0;
  float _shakeStrength = 0;
  /// The camera position without its shake, so a shake never drifts the view.
  Vec3 _followPosition;
  /// The shake offset the last step added to the position.
  Vec3 _shakeOffset;
  Vec3 _followVelocity;
  /// The followed body's velocity, eased so the lead does not twitch with every hit.
  Vec3 _leadVelocity;
  /// The doll followed in the last step; a new one (a respawn) snaps the camera.
  Ref<GameObject> _followed;
  Vec3 _lastTarget;
  /// The shake's own randomness: a shake is for the eye and must not change the
  /// simulation's random draws.
  Random _shakeRandom{0x5ca1e};
};

}  // namespace rf
