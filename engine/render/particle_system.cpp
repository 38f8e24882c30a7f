/*
 * Each step ages and moves the live particles, drops the expired ones and then emits new ones
 * while playing, so a new particle first moves on the following step. play restarts the cycle
 * clock and the emission carry and fires the burst, but keeps particles already out. Disabling
 * ends emission and also removes them. Every spawn goes through emit, which holds the count to
 * maxParticles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace rf {

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
  f("effect", &ParticleSystem::effect)("duration", &ParticleSystem::duration)("looping", &ParticleSystem::looping)(
      "playOnAwake", &ParticleSystem::playOnAwake)("startLifetime", &ParticleSystem::startLifetime)(
      "startSpeed", &ParticleSystem::startSpeed)("startSize", &ParticleSystem::startSize)(
      "startColor", &ParticleSystem::startColor)("rateOverTime", &ParticleSystem::rateOverTime)(
      "burstCount", &ParticleSystem::burstCount)("spreadAngle", &ParticleSystem::spreadAngle)(
      "gravityModifier", &ParticleSystem::gravityModifier)("maxParticles", &ParticleSystem::maxParticles)(
      "randomness", &ParticleSystem::randomness);
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::play() {
  playing_ = true;
  playTime_ = 0;
  emitCarry_ = 0;
  emit(burstCount);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int n) {
  // Particles over the limit are dropped, not queued for later.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
  Random& rnd = engine().random();
  auto vary = [&](float v) { return v * (1 + randomness * rnd.range(-1.0f, 1.0f)); };
  // The draws come in a fixed order (angle, speed, lifetime, size); reordering them changes what a
  // given seed produces.
  float angle = transform().rotation() + rnd.range(-0.5f, 0.5f) * spreadAngle;
  Particle p;
  p.position = transform().position();
  p.velocity = rotateZ({0, vary(startSpeed), 0}, angle);
  // The floor keeps the lifetime positive even when startLifetime is 0 or randomness exceeds 1.
  p.lifetime = std::max(1e-3f, vary(startLifetime));
  p.size = vary(startSize);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  const Vec3 pull{0, -9.81f * gravityModifier, 0};
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  float emitTime = dt;
  playTime_ += dt;
  if (!looping && playTime_ >= duration) {
    // With duration 1 and a 0.1 step ending at 1.04, emitTime becomes 0.06.
    emitTime -= playTime_ - duration;  // emit only up to the end of the cycle
    playing_ = false;
  } else if (looping && duration > 0) {
    while (playTime_ >= duration) playTime_ -= duration;
  }
  // The fraction is carried between steps: rate 10 at 0.016 s adds 0.16, so a particle appears
  // every six or seven steps instead of never.
  emitCarry_ += rateOverTime * std::max(0.0f, emitTime);
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  emit(n);
}

}  // namespace rf
