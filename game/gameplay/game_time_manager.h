#pragma once
// Owner of the game's time scale and physics step length: normal time, and slow motion
// of a given length. Listeners (every sound owner) hear the new pitch through
// OnGameTimeChange while a dismount is being simulated.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/core/sequence.h"

namespace rf {

class Engine;

class GameTimeManager : public Behaviour {
 public:
  /// The live manager of the current engine's gameplay scene, or nullptr.
  static GameTimeManager* instance();
  /// The live manager of `engine`'s gameplay scene, or nullptr.
  static GameTimeManager* instance(Engine& engine);

  /// The normal time scale.
  float globalTime = 1;
  /// Slow motion multiplies both the time scale and the physics step by this.
  float slowAmount = 0.5f;
  /// The normal physics step length.
  float fixedDeltaTime = 1.0f / 60.0f;
  /// Raised with the pitch sounds should take; only while the state is SIMULATING.
  Event<float> OnGameTimeChange;

  static void describe(Fields<GameTimeManager>& f);

  void awake() override;
  void start() override;
  void onDestroy() override;

  /// Back to the normal time scale and step length; ends nothing that is running.
  void normalTime();
  /// Slow motion for `time` seconds of scaled time, replacing a running one.
  void slowTime(float time);
  /// Freezes the game (time scale 0).
  void StopTime();
  bool isSlowMotionRunning() const;

 private:
  Sequence slowSequence(float time);
  bool simulating() const;

  SequenceHandle cSlow;
};

}  // namespace rf
