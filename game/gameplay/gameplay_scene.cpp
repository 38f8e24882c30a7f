/*
 * Keeps the state of scene change requests and builds the gameplay scene in code. LoadUIAsync only
 * records what was asked for, along with the mask, the progress bar and the loading time scale.
 * buildGameplayScene creates the camera, managers, decorations, sounds and lightning first and the
 * controller after them, because the controller's fields point at those objects.
 */
#include "game/gameplay/gameplay_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "game/base/layers.h"
#include "game/base/score.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/random_hexagon.h"
#include "game/gameplay/template_map.h"

namespace rf {

// The latest request wins: pending_ is overwritten, while requests_ keeps each name in the order
// asked. Without an engine the time scale is left alone.
void LoadUIAsync::LoadYourAsyncScene(const std::string& sceneName) {
  requests_.push_back(sceneName);
  if (!pending_.empty()) log::info("scene flow: \"{}\" asked for before \"{}\" was loaded", sceneName, pending_);
  pending_ = sceneName;
  maskShown_ = true;
  progressWidth_ = 0;
  if (engine_) engine_->time().setTimeScale(kLoadingTimeScale);
}

// Leaves the mask, the progress and the time scale as they are, and replaces a pending scene
// without logging it.
void LoadUIAsync::LoadSceneQuietly(const std::string& sceneName) {
  requests_.push_back(sceneName);
  pending_ = sceneName;
}

// Progress outside 0 to 1 is clamped before scaling, so 1.7 gives the full kProgressWidth and a
// negative value gives 0.
void LoadUIAsync::setProgress(float progress) {
  progressWidth_ =
      static_cast<int>(award::roundHalfEven(static_cast<double>(std::clamp(progress, 0.0f, 1.0f)) * kProgressWidth));
}

// Only the display changes here; pending_ and the time scale keep their values.
void LoadUIAsync::finish() {
  setProgress(1);
  maskShown_ = false;
}

namespace {

GameObject& child(Scene& scene, GameObject& parent, const std::string& name, bool shown) {
  GameObject& o = scene.createObject(name, &parent.transform());
  o.setActive(shown);
  return o;
}

AudioSource& audio(Scene& scene, GameObject& parent, const std::string& name) {
  return child(scene, parent, name, true).addComponent<AudioSource>();
}

/// A decoration group: a handful of flat hexagons scattered over the level's bounds.
RandomHexagon& decorations(Scene& scene, const std::string& name, int count, float size, Color color) {
  GameObject& group = scene.createObject(name);
  for (int i = 0; i < count; ++i) {
    GameObject& hex = scene.createObject(name + "_" + std::to_string(i), &group.transform());
    hex.setLayer(layers::Decoration);
    auto& shape = hex.addComponent<ShapeRenderer>();
    shape.shape = ShapeKind::Polygon;
    for (int k = 0; k < 6; ++k) {
      // Corner k lies k times 60 degrees round the centre. For size 1.5, corner 0 is at (1.5, 0)
      // and corner 1 at about (0.75, 1.3).
      const float a = 3.14159265f / 3.0f * static_cast<float>(k);
      shape.points.push_back(Vec3{size * std::cos(a), size * std::sin(a), 0});
    }
    shape.fillColor = color;
    shape.outlineWidth = 0;
    shape.sortingOrder = -10;
  }
  // Added last, when the hexagons are already children of the group. No positions are set in this
  // function.
  return group.addComponent<RandomHexagon>();
}

}  // namespace

// The returned handles refer to objects created in `scene`, so they are of use only while that
// scene keeps them.
GameplaySceneObjects buildGameplayScene(Scene& scene) {
  GameplaySceneObjects out;

  // The camera first: the controller's wiring and the camera's own awake need it.
  GameObject& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.transform().setPosition(Vec3{0, 0, -10});
  auto& cam = camObj.addComponent<Camera>();
  cam.orthographicSize = 10;
  auto& icam = camObj.addComponent<IngameCamera>();
  // A flight reaches 40 units per second and more: the camera may outrun it, eases
  // over a quarter second, and zooms out by the distance it trails.
  icam.moveForwardVal = 150;
  icam.followTime = 0.25f;
  icam.zoomVal = 1.2f;
  icam._zoom = 0.2f;
  icam.time = 0.4f;
  icam.maxZoom = 40;
  GameObject& rope = scene.createObject("RopeTarget", &camObj.transform());
  // A child of the camera, so it moves with the view. The local z of 10 cancels the camera's -10:
  // at the start this point is at (-6, 12, 0), on the plane z = 0.
  rope.transform().setLocalPosition(Vec3{-6, 12, 10});
  GameObject& hook = scene.createObject("HookTarget", &camObj.transform());
  hook.transform().setLocalPosition(Vec3{6, 12, 10});
  icam.ropeTargetPoint = &rope;
  icam.hookTargetPoint = &hook;
  out.camera = &icam;

  out.timeManager = &scene.createObject("GameTimeManager").addComponent<GameTimeManager>();
  out.particles = &scene.createObject("GameParticlesManager").addComponent<GameParticlesManager>();

  // Faint white, so the same decorations sit calmly on every level's sky.
  RandomHexagon& hexa1 = decorations(scene, "Decorations1", 6, 1.5f, Color{1, 1, 1, 0.22f});
  RandomHexagon& hexa2 = decorations(scene, "Decorations2", 5, 2.5f, Color{1, 1, 1, 0.16f});
  RandomHexagon& hexa3 = decorations(scene, "Decorations3", 4, 4.0f, Color{1, 1, 1, 0.12f});

  GameObject& sounds = scene.createObject("GameplayAudio");
  AudioSource& explodeAudio = audio(scene, sounds, "ExplodeAudio");
  AudioSource& gameActive = audio(scene, sounds, "GameActive");
  AudioSource& endGameAudio = audio(scene, sounds, "EndGameAudio");
  // Of the four sources only this one gets its clip here. The controller is given the names for
  // gameActive and countDownAudio further down.
  endGameAudio.clip = "end_game";
  AudioSource& countDownAudio = audio(scene, sounds, "CountDownAudio");

  GameObject& lightning = scene.createObject("Lightning");
  auto& bolt = lightning.addComponent<ShapeRenderer>();
  bolt.shape = ShapeKind::Polygon;
  // The corners follow the outline, so their order matters: from the top edge down the right side
  // to the tip at y = -12, then back up the left. The sideways jumps at y = 1 and y = -1 make the
  // zigzag.
  bolt.points = {{-0.4f, 12, 0},  {0.6f, 12, 0},  {0.1f, 1, 0},  {0.7f, 1, 0},
                 {-0.5f, -12, 0}, {-0.1f, -1, 0}, {-0.7f, -1, 0}};
  bolt.fillColor = Color{1, 0.95f, 0.45f, 1};
  bolt.sortingOrder = 50;
  auto& sparks = lightning.addComponent<ParticleSystem>();
  sparks.effect = "lightning";
  // The sparks do not start by themselves; the controller reaches them through particleSet. With a
  // rate of 0, a play consists of the burst of 40 alone.
  sparks.playOnAwake = false;
  sparks.burstCount = 40;
  sparks.rateOverTime = 0;
  sparks.duration = 0.3f;
  // Starts hidden; the controller gets the object as gc.set.
  lightning.setActive(false);

  GameObject& gcObj = scene.createObject("GameController");
  auto& gc = gcObj.addComponent<GameController>();
  // These fields are filled after addComponent has returned, so code that runs while the
  // controller is being added cannot rely on them.
  gc.iCamera = &icam;
  gc.gameParticles = out.particles;
  gc.hexaLevel1 = &hexa1;
  gc.hexaLevel2 = &hexa2;
  gc.hexaLevel3 = &hexa3;
  gc.explodeAudio = &explodeAudio;
  gc.gameActive = &gameActive;
  gc.gameActiveClip = "game_active";
  gc.endGameAudio = &endGameAudio;
  gc.countDownAudio = &countDownAudio;
  gc.countDownClip = "count_down";
  // Until a doll is spawned the camera's own object stands in for the followed point.
  gc.camFollow = &camObj;
  gc.set = &lightning;
  gc.particleSet = &sparks;
  out.controller = &gc;
  // Comes after the wiring, so it receives a controller whose references are already set.
  addTemplateMap(scene, gc);
  return out;
}

}  // namespace rf
