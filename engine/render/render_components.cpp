/*
 * Ties each drawing component class to a text name in the registry the caller passes. The names
 * are separate literals, so renaming a class leaves them unchanged.
 */
#include "engine/render/render_components.h"

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"

namespace rf {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<ShapeRenderer>("ShapeRenderer");
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<LineRenderer>("LineRenderer");
  registry.add<TrailRenderer>("TrailRenderer");
  registry.add<Animator>("Animator");
}

}  // namespace rf
