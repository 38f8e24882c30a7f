#pragma once
// How the particles of a named effect are drawn: a shape, how the size changes with age,
// and an outline colour where the shape has one. The game registers a look per effect name;
// a particle system names its effect and the renderer draws it with that look.
//
//   EffectLooks& looks = world.effectLooks();
//   looks.add("sparks", ParticleLook{ParticleShape::Streak});

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace rf {

enum class ParticleShape {
  /// A plain disc fading out late.
  Disc,
  /// A disc outlined in a darker shade of its colour once it is big enough, fading in its
  /// second half.
  Droplet,
  /// A plain disc fading out evenly.
  Puff,
  /// A white-hot outlined core that cools to the colour and then to embers.
  Fireball,
  /// A small cog, outlined in `ink`, turning the way it flies.
  Cog,
  /// A short bright streak along the particle's flight.
  Streak,
  /// A light with depth: a white-hot core inside rings of the colour that warm and thin
  /// out toward the rim, all fading evenly.
  Glow,
};

struct ParticleLook {
  ParticleShape shape = ParticleShape::Disc;
  /// Size by age fraction t: sizeTo + (sizeFrom - sizeTo) * (1 - t)^sizeCurve, times the
  /// particle's own size.
  float sizeFrom = 1, sizeTo = 1, sizeCurve = 1;
  /// Outline of the shapes drawn with one in a fixed colour.
  Color ink{0, 0, 0, 1};

  float growth(float t) const;
};

/// Looks by effect name, for one renderer.
class EffectLooks {
 public:
  /// Adds or replaces the look of `effect`.
  void add(std::string effect, ParticleLook look);
  /// The look of `effect`; for a name without one, a plain disc and one log line naming it
  /// (once per name).
  const ParticleLook& lookOf(std::string_view effect);
  bool has(std::string_view effect) const { return looks_.find(effect) != looks_.end(); }
  size_t size() const { return looks_.size(); }

 private:
  std::map<std::string, ParticleLook, std::less<>> looks_;
  std::set<std::string, std::less<>> reported_;
  ParticleLook plain_;
};

}  // namespace rf
