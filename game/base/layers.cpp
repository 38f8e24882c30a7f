#include "game/base/layers.h"

#include "engine/physics/physics_world.h"

namespace rf::layers {

void setupGameLayers(PhysicsWorld& world) {
  world.setLayerName(Ground, "Ground");
  world.setLayerName(Doll, "Doll");
  world.setLayerName(Vehicle, "Vehicle");
  world.setLayerName(Prop, "Prop");
  world.setLayerName(Trigger, "Trigger");
  world.setLayerName(PropSlot, "PropSlot");
  world.setLayerName(Decoration, "Decoration");
  world.setLayerName(Projectile, "Projectile");

  // Markers and dressing stand in the scene without touching anything.
  for (int other = 0; other < PhysicsWorld::kLayerCount; ++other) {
    world.setLayerCollision(PropSlot, other, false);
    world.setLayerCollision(Decoration, other, false);
  }
  // Static surfaces never need to meet each other, and triggers only care about movers.
  world.setLayerCollision(Ground, Ground, false);
  world.setLayerCollision(Ground, Trigger, false);
  world.setLayerCollision(Trigger, Trigger, false);
  world.setLayerCollision(Default, Trigger, false);
}

}  // namespace rf::layers
