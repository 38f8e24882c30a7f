#pragma once
// Registers the drawing components under their content names.

namespace rf {

class ComponentRegistry;

/// Camera, ShapeRenderer, SpriteRenderer, ParticleSystem, LineRenderer, TrailRenderer, Animator.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace rf
