#pragma once
// The gameplay scene's fixed objects (controller, camera, time and particle managers and
// the interface objects the controller shows and hides), and the scene-loading seam the
// controller leaves through.

#include <string>
#include <utility>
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

/// Loads every later scene of the game behind a full-screen mask with a progress bar.
/// A request only records the scene to go to, shows the mask and slows the old scene to a
/// tenth of its speed; whoever builds scenes (the scene flow of the start-up library) takes
/// the request, builds the scene and reports the progress. The time scale stays at 0.1:
/// the scene that starts restores it.
class LoadUIAsync {
 public:
  /// Width of the progress bar at full progress, in reference units.
  static constexpr int kProgressWidth = 964;
  static constexpr float kLoadingTimeScale = 0.1f;

  explicit LoadUIAsync(Engine* engine = nullptr) : engine_(engine) {}

  void LoadMenu() { LoadYourAsyncScene("menu"); }
  void LoadGameplay() { LoadYourAsyncScene("gameplay"); }
  void LoadGameEditorMode() { LoadYourAsyncScene("gameplayeditormode"); }
  /// Shows the mask, sets the time scale to 0.1 and leaves the request for the builder.
  void LoadYourAsyncScene(const std::string& sceneName);
  /// A load without mask or progress (the loading scene's own way to the menu).
  void LoadSceneQuietly(const std::string& sceneName);

  /// The scene asked for and not yet taken; empty when none.
  const std::string& pending() const { return pending_; }
  /// Hands the pending request to the builder (and forgets it).
  std::string takePending() { return std::exchange(pending_, {}); }
  /// The builder's progress, 0 to 1; sets the bar's width.
  void setProgress(float progress);
  /// The load is done: the mask goes.
  void finish();

  bool maskShown() const { return maskShown_; }
  /// The bar's width in reference units: progress x 964, rounded half to even.
  int progressWidth() const { return progressWidth_; }
  /// The scenes asked for, oldest first ("menu", "gameplayeditormode").
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  Engine* engine_;
  std::vector<std::string> requests_;
  std::string pending_;
  bool maskShown_ = false;
  int progressWidth_ = 0;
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
