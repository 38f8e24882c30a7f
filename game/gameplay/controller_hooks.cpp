/*
 * Forwards the hook interface to the live gameplay objects of one engine. Each call looks its
 * target up afresh, from the engine to the controller and on to its camera, level or doll, so
 * objects may be replaced between scenes without registering again. When a link in that chain is
 * absent, actions do nothing and queries give a neutral answer such as null, false or an empty
 * string. The only state kept is the engine reference.
 */
#include "game/gameplay/controller_hooks.h"

#include <algorithm>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"

namespace rf {
namespace {

/// Damage of one hit from which the camera jolts, the jolt's length, its strength per
/// point of damage and its most.
constexpr int64_t kHardHitDamage = 25;
// Long enough to notice, and the same for every hard hit; only the strength grows with damage.
constexpr float kHitShakeSeconds = 0.18f;
// The weakest hit that counts, 25 points, gives 25 * 0.006 = 0.15; the cap of 0.6 is reached at
// 100 points.
constexpr float kHitShakePerDamage = 0.006f;
constexpr float kHitShakeMax = 0.6f;

class ControllerHooks final : public GameplayHooks {
 public:
  // Holds a reference and does not own the engine, which must outlive the hooks.
  explicit ControllerHooks(Engine& engine) : engine_(engine) {}

  bool hasController() const override { return gc() != nullptr; }
  // Without a controller the state reads as JUST_LOADED, so callers need no separate test.
  GAMESTATE state() const override {
    GameController* c = gc();
    return c ? c->State() : GAMESTATE::JUST_LOADED;
  }
  void addScore(int64_t amount, SCORE_TYPE type) override {
    GameController* c = gc();
    if (!c) return;
    // The score is added whatever the state; the conditions below limit only the camera jolt, and
    // the state is read after the score has gone in.
    c->score.addScore(amount, type);
    // A hard hit on the doll is felt: the harder, the stronger the jolt.
    if (type == SCORE_TYPE::DAMAGE && amount >= kHardHitDamage && c->State() == GAMESTATE::SIMULATING)
      if (IngameCamera* cam = ingameCamera())
        cam->Shake(kHitShakeSeconds, std::min(kHitShakeMax, static_cast<float>(amount) * kHitShakePerDamage));
  }
  void endGame() override {
    if (GameController* c = gc()) c->endGame();
  }
  void dollAtRest(bool partsStill) override {
    if (GameController* c = gc()) c->dollAtRest(partsStill);
  }
  void dollMoving() override {
    if (GameController* c = gc()) c->dollMoving();
  }
  void kitUsedUp() override {
    if (GameController* c = gc()) c->kitUsedUp();
  }
  void tryHeroUsed() override {
    if (GameController* c = gc()) c->tryHeroUsed();
  }
  void closeTryHeroPanel() override {
    if (GameController* c = gc()) c->closeTryHeroPanel();
  }
  // Returns the object that carries the doll, borrowed from the controller. Since the doll can be
  // replaced, fetch it again rather than keeping the pointer.
  GameObject* currentDoll() const override {
    GameController* c = gc();
    Doll* d = c ? c->currentDoll.get() : nullptr;
    return d ? &d->gameObject() : nullptr;
  }
  // Goes through the controller's ordinary doll creation, with the flag that marks the doll as a
  // trial.
  void spawnTrialDoll(int id) override {
    if (GameController* c = gc()) c->createDoll(id, /*tryDoll=*/true);
  }
  AudioSource* explosionSource() const override {
    GameController* c = gc();
    return c ? c->explodeAudio.get() : nullptr;
  }
  void playGameActiveCue() override {
    GameController* c = gc();
    AudioSource* active = c ? c->gameActive.get() : nullptr;
    // The cue is skipped while its source reports that it is playing.
    if (active && !active->isPlaying()) active->playOneShot(c->gameActiveClip);
  }
  // With no controller or no current level, no position counts as outside.
  bool outsideCourse(Vec3 position) const override {
    GameController* c = gc();
    Level* level = c ? c->currentLevel.get() : nullptr;
    return level && level->outsideCourse(position);
  }

  // Two links can be missing here: the in-game camera object, and the render camera it refers to.
  Camera* camera() const override {
    IngameCamera* cam = ingameCamera();
    return cam ? cam->cam.get() : nullptr;
  }
  void shakeCamera(float duration, float strength) override {
    if (IngameCamera* cam = ingameCamera()) cam->Shake(duration, strength);
  }
  // `hook` picks the hook's target point, otherwise the rope's. The result is null if the camera
  // is gone or that point is not set.
  GameObject* cameraTargetPoint(bool hook) const override {
    IngameCamera* cam = ingameCamera();
    return cam ? (hook ? cam->hookTargetPoint : cam->ropeTargetPoint).get() : nullptr;
  }

  // Time goes through its own manager, found from the engine, so this works without a controller
  // too.
  void slowTime(float seconds) override {
    if (GameTimeManager* tm = GameTimeManager::instance(engine_)) tm->slowTime(seconds);
  }
  // The event belongs to the time manager: test for null before subscribing, and do not use the
  // pointer after that manager is gone.
  Event<float>* gameTimeChanged() override {
    GameTimeManager* tm = GameTimeManager::instance(engine_);
    return tm ? &tm->OnGameTimeChange : nullptr;
  }

  // Lets callers ask first; the show calls below make the same test themselves and can be called
  // regardless.
  bool hasEffects() const override { return GameParticlesManager::instance(engine_) != nullptr; }
  void showHeroBlood(Vec3 position, int dollId) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->ShowHeroBloodParticle(position, dollId);
  }
  void showDust(Vec3 position) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->showDustParticle(position);
  }
  void showGear(Vec3 position) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->showGearParticle(position);
  }
  void showMeteor(Vec3 position) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->showMeteorParticle(position);
  }
  void showExplosion(Vec3 position) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->showExplodeParticle(position);
  }
  void showRocketExplosion(Vec3 position) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->ShowExplodeRocketParticle(position);
  }
  void showTear(const GameObject& particle, const GameObject& part) override {
    if (auto* p = GameParticlesManager::instance(engine_)) p->showTearParticle(particle, part);
  }

  // Null means either that there is no catalogue or that the catalogue's own lookup gave null;
  // callers cannot tell the two apart.
  InstantiateObject* findItem(SHOP_TYPE type, int id) const override {
    GameFlowData* data = GameFlowData::instance(engine_);
    return data ? data->findItem(type, id) : nullptr;
  }
  // An empty string is the answer without a catalogue, not the key itself.
  std::string text(std::string_view key) const override {
    GameFlowData* data = GameFlowData::instance(engine_);
    return data ? data->text(key) : std::string();
  }

 private:
  // Looked up on every call and not cached, which is what lets the controller come and go.
  GameController* gc() const { return GameController::instance(engine_); }
  // The camera is reached through the controller, so without a controller there is no shake,
  // camera or target point either.
  IngameCamera* ingameCamera() const {
    GameController* c = gc();
    return c ? c->iCamera.get() : nullptr;
  }

  Engine& engine_;
};

}  // namespace

// The engine's hook registry takes ownership of the new object.
void registerControllerHooks(Engine& engine) { setGameplayHooks(engine, std::make_unique<ControllerHooks>(engine)); }

}  // namespace rf
