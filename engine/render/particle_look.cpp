/*
 * Answers a particle's size factor at a given age and the look registered for an effect name, with
 * one shared plain look for unknown names.
 */
#include "engine/render/particle_look.h"

#include <cmath>

#include "engine/core/log.h"

namespace rf {

float ParticleLook::growth(float t) const {
  const float left = 1 - t;
  // From 1 to 0 with curve 2, t = 0.5 gives 0.25.
  return sizeTo + (sizeFrom - sizeTo) * (sizeCurve == 1 ? left : std::pow(left, sizeCurve));
}

void EffectLooks::add(std::string effect, ParticleLook look) { looks_.insert_or_assign(std::move(effect), look); }

const ParticleLook& EffectLooks::lookOf(std::string_view effect) {
  if (auto it = looks_.find(effect); it != looks_.end()) return it->second;
  if (reported_.emplace(effect).second) log::error("render: no look for the effect '{}'; drawn as plain discs", effect);
  return plain_;
}

}  // namespace rf
