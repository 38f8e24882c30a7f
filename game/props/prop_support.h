#pragma once
// What the traps and kits share: the player's settings, the scene's controller, camera
// shake and effects, the templates they spawn, and the pushes of a blast.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/base/layers.h"

namespace rf {

class AudioSource;
class Collider;
class Component;
class DollPart;
class Engine;
class GameObject;
class GameplayHooks;
class IsVisibleByCam;
class PhysicsWorld;
class RigidBody;

namespace props {

/// Blasts reach every layer that holds bodies, not slot markers or dressing.
inline constexpr uint32_t kBlastMask = ~(layers::bit(layers::PropSlot) | layers::bit(layers::Decoration));

/// The "Sound" setting of the player record; on when there is no record.
bool soundOn();
/// The "Slow" setting of the player record; on when there is no record.
bool slowOn();
/// The running game's hooks, or nullptr.
GameplayHooks* hooks(Engine& engine);
/// The controller exists and simulates a dismount.
bool simulating(Engine& engine);
/// The controller's shared explosion sound source, or nullptr.
AudioSource* explosionSource(Engine& engine);
/// Plays `clip` once on `source` when both exist and the clip has been made.
void playOnce(AudioSource* source, const std::string& clip);
/// The sound of a trap that hums while it is seen: with the "Sound" setting on and a
/// visibility flag, it stops off camera and loops on camera; otherwise it is left alone.
void loopWhileVisible(AudioSource* source, const IsVisibleByCam* visibility);
/// Shakes the gameplay camera, when there is one.
void shakeCamera(Engine& engine, float duration, float strength);
PhysicsWorld* physics(Engine& engine);

/// The rigid body on the object itself (not a parent's), or nullptr.
RigidBody* ownBody(const GameObject& obj);
/// The doll part a collider belongs to: on the collider's object, else on its body's.
DollPart* dollPartOf(const Collider& c);

/// The blast of a bomb or rocket kit: every collider within `radius` of `center` that
/// moves with a body gives that body an impulse of (collider's object position - center)
/// x `pushFactor` (not normalised: farther is harder); then `ownBody`, if any, gets an
/// explosion force of `explosionForce` over `radius`.
void kitBlast(Component& self, Vec3 center, float pushFactor, float radius, RigidBody* ownBody, float explosionForce);

/// Where the templates that traps and heroes spawn (arrows, blades, meteors, shields)
/// are kept: content/props/spawned/.
std::string spawnedTemplateDir();
/// The loaded template `name`; loads content/props/spawned/<name>.json on first use.
/// An empty name or a missing file logs one line (naming `who`) and answers nullptr.
GameObject* spawnTemplate(Engine& engine, const std::string& name, std::string_view who);

}  // namespace props
}  // namespace rf
