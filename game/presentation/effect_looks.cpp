#include "engine/render/particle_look.h"
#include "game/presentation/palette.h"
#include "game/presentation/presentation_parts.h"

namespace rf::presentation {

void registerEffectLooks(EffectLooks& looks) {
  // Drops that shrink as they fly, puffs that spread, fireballs that throw embers.
  const ParticleLook drop{ParticleShape::Droplet, 1, 0.5f, 1};
  const ParticleLook puff{ParticleShape::Puff, 1, 2.5f, 1};
  const ParticleLook fire{ParticleShape::Fireball, 1.6f, 0.25f, 0.8f};
  looks.add("blood", drop);
  looks.add("blood_spray", drop);
  looks.add("dust", puff);
  for (const char* blast : {"explosion", "rocket_explosion", "meteor_impact", "meteor"}) looks.add(blast, fire);
  looks.add("gears", ParticleLook{ParticleShape::Cog, 1, 1, 1, palette::kInk});
  looks.add("lightning", ParticleLook{ParticleShape::Streak});
  looks.add("steam", ParticleLook{ParticleShape::Disc});
}

}  // namespace rf::presentation
