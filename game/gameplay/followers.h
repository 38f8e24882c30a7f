#pragma once
// Small followers a scene's content puts on its objects: one that sticks to its target at
// an offset, a camera that drifts after its target once it is far enough, and the camera
// of a demo pack's picture that sits on its target (optionally higher).
//
//   {"type": "ZOR_CamFollower", "target": "Doll/Hip", "offset": [0, 4, 0], "smoothSpeed": 30}

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace rf {

class GameObject;

/// Every frame: the target's position plus `offset` (in world axes).
class ZOR_FollowTarget : public Behaviour {
 public:
  Ref<GameObject> target;
  Vec3 offset{0, 0, 0};

  static void describe(Fields<ZOR_FollowTarget>& f);
  void update() override;
};

/// Starts on its target; after each frame's updates, while farther than `minDis` from the
/// target, moves toward the target plus `offset` by at most `smoothSpeed` units a second
/// of game time. Its depth stays `z`.
class ZOR_CamFollower : public Behaviour {
 public:
  Ref<GameObject> target;
  Vec3 offset{0, 0, 0};
  float minDis = 5;
  float smoothSpeed = 0.125f;
  float z = -10;

  static void describe(Fields<ZOR_CamFollower>& f);
  void start() override;
  void lateUpdate() override;
};

/// Every frame on the target's x and y (`yModValue` higher when `modY`), at depth -10.
class CameraDemoPack : public Behaviour {
 public:
  Ref<GameObject> target;
  bool modY = false;
  float yModValue = 20;

  static void describe(Fields<CameraDemoPack>& f);
  void update() override;
};

}  // namespace rf
