#pragma once
// The gameplay scene's fixed objects (controller, camera, time and particle managers and
// the interface objects the controller shows and hides), and the scene-loading seam the
// controller leaves through.

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace rf {

class Engine;
class GameController;
class GameObject;
class GameParticlesManager;
class GameTimeManager;
class IngameCamera;
class Scene;

/// Loads the other scenes of the game. Only the gameplay scene exists so far: a request
/// for the menu or the editor is logged and the current scene is kept.
class LoadUIAsync {
 public:
  void LoadMenu();
  void LoadGameEditorMode();
  /// The scenes asked for, oldest first ("menu", "gameplayeditormode").
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  std::vector<std::string> requests_;
};

/// What buildGameplayScene made.
struct GameplaySceneObjects {
  Ref<GameController> controller;
  Ref<IngameCamera> camera;
  Ref<GameTimeManager> timeManager;
  Ref<GameParticlesManager> particles;
};

/// Creates the gameplay scene's objects in `scene` and wires the controller to them.
/// The controller spawns the level chosen in the catalogue when it starts (next frame).
GameplaySceneObjects buildGameplayScene(Scene& scene);

}  // namespace rf
