#pragma once
// What the doll, the vehicles, the props and the heroes ask of the game in progress: its
// state and score, the dismount's end, slow motion, the effects, the gameplay camera and
// the catalogue. Those libraries sit below gameplay and cannot include it; the gameplay
// library implements this interface and registers it on the engine, and every call
// answers harmlessly while no game is running (a lone doll in a test).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "game/base/game_types.h"

namespace rf {

class AudioSource;
class Camera;
class Engine;
class GameObject;
class InstantiateObject;

class GameplayHooks {
 public:
  virtual ~GameplayHooks() = default;

  // --- the game controller -------------------------------------------------------------------
  /// A controller runs a game; without one every other question has its empty answer.
  virtual bool hasController() const = 0;
  virtual GAMESTATE state() const = 0;
  /// One award to the dismount's score (counted only while simulating).
  virtual void addScore(int64_t amount, SCORE_TYPE type) = 0;
  virtual void endGame() = 0;
  /// Once the doll has been out for a second and has come to rest; `partsStill` tells whether
  /// the parts it pushed have stopped too. The controller offers the reset or counts to the end.
  virtual void dollAtRest(bool partsStill) = 0;
  /// The doll, out for over a second, is moving again.
  virtual void dollMoving() = 0;
  /// The kit has gone off by itself: there is nothing left to use.
  virtual void kitUsedUp() = 0;
  /// The hero on trial was launched: the day's try is spent.
  virtual void tryHeroUsed() = 0;
  virtual void closeTryHeroPanel() = 0;
  /// The doll of the current dismount, or nullptr.
  virtual GameObject* currentDoll() const = 0;
  /// Replaces the doll with hero `id` on trial.
  virtual void spawnTrialDoll(int id) = 0;
  /// The controller's source for explosions, or nullptr.
  virtual AudioSource* explosionSource() const = 0;
  /// Plays the "game active" cue unless it is playing already.
  virtual void playGameActiveCue() = 0;
  /// `position` lies below the level's lowest ground or beyond its sides, where nothing
  /// can stop a doll any more; false without a level.
  virtual bool outsideCourse(Vec3 position) const = 0;

  // --- the gameplay camera -------------------------------------------------------------------
  virtual Camera* camera() const = 0;
  virtual void shakeCamera(float duration, float strength) = 0;
  /// The point the heroes' rope (or hook) is cast toward, or nullptr.
  virtual GameObject* cameraTargetPoint(bool hook) const = 0;

  // --- time ----------------------------------------------------------------------------------
  virtual void slowTime(float seconds) = 0;
  /// Raised with the new time scale when slow motion starts or ends; nullptr without a game.
  virtual Event<float>* gameTimeChanged() = 0;

  // --- effects -------------------------------------------------------------------------------
  /// A particles manager is there to show the effects below.
  virtual bool hasEffects() const = 0;
  virtual void showHeroBlood(Vec3 position, int dollId) = 0;
  virtual void showDust(Vec3 position) = 0;
  virtual void showGear(Vec3 position) = 0;
  virtual void showMeteor(Vec3 position) = 0;
  virtual void showExplosion(Vec3 position) = 0;
  virtual void showRocketExplosion(Vec3 position) = 0;
  /// The spray template `particle` at the torn part `part`.
  virtual void showTear(const GameObject& particle, const GameObject& part) = 0;

  // --- the catalogue -------------------------------------------------------------------------
  virtual InstantiateObject* findItem(SHOP_TYPE type, int id) const = 0;
  /// The text of `key` in the selected language pack; empty without a catalogue.
  virtual std::string text(std::string_view key) const = 0;
};

/// The hooks registered on `engine`, or nullptr before the gameplay library registered them.
GameplayHooks* gameplayHooks(Engine& engine);
/// Makes `hooks` the engine's hooks, replacing any before.
void setGameplayHooks(Engine& engine, std::unique_ptr<GameplayHooks> hooks);

}  // namespace rf
