#pragma once
// The game's physics layers, named in one place so content, code and the collision
// matrix agree. Templates write the numbers ("layer": 1 for a ground).

#include <cstdint>

namespace rf {

class PhysicsWorld;

namespace layers {

constexpr int Default = 0;
/// Static level surfaces: stairs, ramps, walls, the road.
constexpr int Ground = 1;
/// Every body part of a doll.
constexpr int Doll = 2;
/// Vehicle bodies, wheels and parts.
constexpr int Vehicle = 3;
/// Traps placed into prop slots, and traps that belong to a level.
constexpr int Prop = 4;
/// Trigger volumes: they report overlaps and never push.
constexpr int Trigger = 5;
/// Prop slot markers: touched by the props-state ray, collide with nothing.
constexpr int PropSlot = 6;
/// Background dressing: never collides, never hit by the game's rays.
constexpr int Decoration = 7;
/// Arrows, blades and other flying trap projectiles.
constexpr int Projectile = 8;

constexpr uint32_t bit(int layer) { return 1u << layer; }

/// What the doll's anti-tunnelling guard and ground checks test against.
constexpr uint32_t kGroundMask = bit(Default) | bit(Ground);
/// Everything solid a body can land on or be hit by.
constexpr uint32_t kSolidMask = bit(Default) | bit(Ground) | bit(Doll) | bit(Vehicle) | bit(Prop) | bit(Projectile);

/// Names the layers and sets the collision matrix of `world`. Call once after the world
/// is created, before any level is spawned.
void setupGameLayers(PhysicsWorld& world);

}  // namespace layers
}  // namespace rf
