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
  // A blast opens with a flash that swells and is gone in a blink, hot in the middle and
  // thin at the rim so the fireballs show through it, and leaves smoke that billows as it
  // rises.
  looks.add("explosion_flash", ParticleLook{ParticleShape::Glow, 0.5f, 1.4f, 0.5f});
  looks.add("explosion_smoke", ParticleLook{ParticleShape::Puff, 0.6f, 2.6f, 1.5f});
  looks.add("gears", ParticleLook{ParticleShape::Cog, 1, 1, 1, palette::kInk});
  looks.add("lightning", ParticleLook{ParticleShape::Streak});
  looks.add("steam", ParticleLook{ParticleShape::Disc});
}

}  // namespace rf::presentation
