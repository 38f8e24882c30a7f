#include "game/props/meteor.h"

#include "engine/core/game_object.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/props/prop_support.h"

namespace rf {

void Meteor::onCollisionEnter(const Collision&) {
  if (exploded()) return;
  if (auto* pm = props::particles()) pm->showMeteorParticle(transform().position());
  BlowUp();
}

}  // namespace rf
