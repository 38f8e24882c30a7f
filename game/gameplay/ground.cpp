/*
 * Raises dust where a body strikes the ground hard enough; both collision callbacks pass through
 * the same threshold test.
 */
#include "game/gameplay/ground.h"

#include "engine/physics/rigid_body.h"
#include "game/gameplay/game_particles_manager.h"

namespace rf {

void Ground::describe(Fields<Ground>& f) { f("minForceToParticle", &Ground::minForceToParticle); }

// The -1 for a contact without a body stays apart from a real strength of 0. The sum is truncated:
// speeds of 3.5 and 2.4 give 5, which misses a threshold of 5.5.
int Ground::impactStrength(const Collision& c) {
  if (!c.rigidbody) return -1;
  return static_cast<int>(c.relativeVelocity.length() + c.rigidbody->velocity().length());
}

void Ground::dustIfAtLeast(const Collision& c, float threshold) {
  int s = impactStrength(c);
  if (s < 0 || static_cast<float>(s) < threshold || c.contacts.empty()) return;
  if (auto* particles = GameParticlesManager::instance(engine())) particles->showDustParticle(c.contacts.front().point);
}

void Ground::onCollisionEnter(const Collision& c) { dustIfAtLeast(c, minForceToParticle); }

void Ground::onCollisionStay(const Collision& c) { dustIfAtLeast(c, minForceToParticle * kStayFactor); }

}  // namespace rf
