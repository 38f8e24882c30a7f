#pragma once
// A named particle effect. The particles are simulated cheaply (straight flight under
// gravity, no collisions) so that tests and the screen agree on how many are alive and
// where; all randomness comes from the engine's seeded source.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace rf {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;  // world
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
  };

  /// The name of the effect, whose look the renderer has registered under it.
  std::string effect;
  /// Seconds of emission per cycle.
  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  /// Seconds each particle lives.
  float startLifetime = 1;
  float startSpeed = 5;
  float startSize = 0.1f;
  Color startColor{1, 1, 1, 1};
  /// Particles emitted per second while playing.
  float rateOverTime = 10;
  /// Particles emitted at once when play starts.
  int burstCount = 0;
  /// Directions are spread evenly over this many degrees around the transform's up.
  float spreadAngle = 360;
  /// Multiplies the 9.81 downward pull on the particles.
  float gravityModifier = 0;
  int maxParticles = 200;
  /// Speed, size and lifetime vary by up to this fraction either way.
  float randomness = 0.2f;

  static void describe(Fields<ParticleSystem>& f);

  void onEnable() override;
  void update() override;
  void onDisable() override;

  void play();
  /// Ends emission; the particles already out live out their lifetime.
  void stop();
  /// Emits n particles now, whether playing or not.
  void emit(int n);
  /// Removes every particle; emission continues if playing.
  void clear();
  /// Emitting: within its duration, or looping.
  bool isPlaying() const { return playing_; }
  /// Emitting or with particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current emission cycle.
  float playTime() const { return playTime_; }

  /// Advances the effect by dt seconds of game time (the update hook does this).
  void simulate(float dt);

 private:
  void spawnOne();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace rf
