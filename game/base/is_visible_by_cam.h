#pragma once
// Tells whether an object's collider is inside the gameplay camera's view; props use it
// to make sounds only while they are seen.

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class Camera;

class IsVisibleByCam : public Behaviour {
 public:
  /// The object whose collider is tested.
  Ref<GameObject> go;
  /// The camera looked through; taken from the game controller when it starts.
  Ref<Camera> cam;

  static void describe(Fields<IsVisibleByCam>& f);

  void start() override;
  void update() override;

  bool isVisible() const { return isVisible_; }

 private:
  bool isVisible_ = false;
  bool reportedNoCollider_ = false;
};

}  // namespace rf
