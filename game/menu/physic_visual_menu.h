#pragma once
// The endless dismount behind the menu: a doll on a random vehicle runs into one of two
// walls at four times the speed of life, and every 20 s of game time the stage is built
// again. Nothing of it scores, pays or is stored.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class GameObject;
class Scene;

class PhysicVisualMenu : public Behaviour {
 public:
  static constexpr float kTimeScale = 4;
  static constexpr float kRestartSeconds = 20;

  void start() override { Restart(); }
  /// The camera keeps the doll in view.
  void lateUpdate() override;
  void onDestroy() override;

  /// Clears the previous run and starts a new one.
  void Restart();

  /// The doll template's id (from the doll pool).
  int dollId = 0;
  GameObject* doll() const { return doll_.get(); }
  GameObject* vehicle() const { return vehicle_.get(); }
  GameObject* wall() const { return wall_.get(); }
  int runs() const { return runs_; }

 private:
  Sequence launch(float power);
  Sequence StartAgain();
  GameObject& buildWall(int kind);

  Ref<GameObject> wall_, doll_, vehicle_;

 public:
  Ref<GameObject> camera;

 private:
  int runs_ = 0;
};

/// The showcase's stage (ground, camera) and its behaviour, in the menu scene.
Ref<PhysicVisualMenu> installMenuShowcase(Scene& scene);

}  // namespace rf
