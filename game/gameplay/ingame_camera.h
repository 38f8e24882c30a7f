#pragma once
// The gameplay camera: frames the level's prop slots while props are placed, otherwise
// follows the doll's spine, zooming out the further the doll runs ahead, and shakes on
// explosions. It moves in the physics step so it keeps pace with the bodies.

#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace rf {

class Camera;
class GameController;
class RigidBody;

/// Critically damped ease toward `target`; `velocity` carries the ease's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity(), float dt = 1.0f / 60.0f);
/// The same on vectors: the change's length is limited, and a result past the target
/// (seen from `current`) lands on it.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                float maxSpeed = std::numeric_limits<float>::infinity(), float dt = 1.0f / 60.0f);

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
  /// Follow speed, units per second.
  float moveForwardVal = 5;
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
  /// The transform the camera follows (the doll's spine), or nullptr without a doll.
  Transform* dollTarget() const;
  /// The body of the followed part, or nullptr.
  RigidBody* rigibodySpine() const;

  /// Shakes by up to `strength` units for `duration` seconds of game time. The shake runs
  /// on the camera, so it ends even when whatever exploded is gone by then.
  SequenceHandle Shake(float duration, float strength);

  float shakeStrength() const { return _shakeStrength; }
  float originOrtho() const { return _originOrtho; }
  /// The follow-mode size target of the last step.
  float newOrtho() const { return _newOrtho; }

 private:
  Sequence shakeSequence(float duration, float strength);
  void framePropSlots(Camera& c, float dt);
  void followDoll(Camera& c, float dt);

  Transform* _transform = nullptr;
  Vec3 _newPosition;
  float _originOrtho = 0;
  float _newOrtho = 0;
  float _orthoVelocity = 0;
  float _shakeStrength = 0;
};

}  // namespace rf
