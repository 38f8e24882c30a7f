#pragma once
// Registers the trap and kit behaviours under their content names.

namespace rf {

class ComponentRegistry;

/// Prop, ArrowTurret, Arrow, BladeTurret, ExplodingBlade, Boxing, Steam, Saw, Explosive,
/// Meteor, MeteorShower, Piston, ArrowShower, PositionTween, Kit, Bomb, Missile, PinWheel.
void registerPropComponents(ComponentRegistry& registry);

}  // namespace rf
