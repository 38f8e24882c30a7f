/*
 * Gives traps and kits one place to reach game-wide state, and holds the blast and the template
 * lookup. The helpers that go through the gameplay hooks accept their absence: they do nothing, or
 * answer false or nullptr, so callers need no check of their own. spawnTemplate() asks the
 * template library first and reads a file only on a miss, which is why loading the templates ahead
 * keeps file access out of a dismount.
 */
#include "game/props/prop_support.h"

#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/is_visible_by_cam.h"
#include "game/base/layers.h"
#include "game/doll/doll_part.h"
#include "game/player/player_persistent_data.h"

namespace rf::props {

bool soundOn() {
  auto* record = PlayerPersistentData::instance();
  return !record || record->Sound();
}

bool slowOn() {
  auto* record = PlayerPersistentData::instance();
  return !record || record->Slow();
}

GameplayHooks* hooks(Engine& engine) { return gameplayHooks(engine); }

bool simulating(Engine& engine) {
  GameplayHooks* h = hooks(engine);
  return h && h->state() == GAMESTATE::SIMULATING;
}

AudioSource* explosionSource(Engine& engine) {
  GameplayHooks* h = hooks(engine);
  return h ? h->explosionSource() : nullptr;
}

void playOnce(AudioSource* source, const std::string& clip) {
  // Until the synthesiser has made a clip the trap is silent rather than logging per blast.
  if (source && !clip.empty() && AudioClipLibrary::of(source->engine()).has(clip)) source->playOneShot(clip);
}

void loopWhileVisible(AudioSource* source, const IsVisibleByCam* visibility) {
  if (!source || !visibility || !soundOn()) return;
  if (!visibility->isVisible()) {
    if (source->isPlaying()) source->stop();
    return;
  }
  // A clip the synthesiser never made would log on every frame; stay silent instead.
  if (!source->isPlaying() && AudioClipLibrary::of(source->engine()).has(source->clip)) {
    source->loop = true;
    source->play();
  }
}

void shakeCamera(Engine& engine, float duration, float strength) {
  if (GameplayHooks* h = hooks(engine)) h->shakeCamera(duration, strength);
}

PhysicsWorld* physics(Engine& engine) { return engine.get<PhysicsWorld>(); }

RigidBody* ownBody(const GameObject& obj) { return obj.getComponent<RigidBody>(); }

// The collider's own object wins. The fallback covers a collider on a child object, whose part
// sits beside the rigid body it moves with.
DollPart* dollPartOf(const Collider& c) {
  if (auto* part = c.gameObject().getComponent<DollPart>()) return part;
  if (auto* rb = c.attachedRigidbody()) return rb->gameObject().getComponent<DollPart>();
  return nullptr;
}

void kitBlast(Component& self, Vec3 center, float pushFactor, float radius, RigidBody* ownBody, float explosionForce) {
  PhysicsWorld* world = physics(self.engine());
  if (!world) return;
  std::vector<Collider*> found = world->overlapSphere(center, radius, kBlastMask, /*hitTriggers=*/false);
  // The Refs are resolved one at a time, so a collider that goes away while the loop runs is
  // skipped instead of being read through a stale pointer.
  std::vector<Ref<Collider>> handles(found.begin(), found.end());
  for (auto& h : handles) {
    Collider* c = h.get();
    if (!c) continue;
    // The impulse is given per collider, so a body with three colliders in range gets three. An
    // offset of (2, 0, 0) with a pushFactor of 25 gives (50, 0, 0).
    if (RigidBody* rb = c->attachedRigidbody())
      rb->addForce((c->transform().position() - center) * pushFactor, ForceMode::Impulse);
  }
  // Comes on top of any impulse the same body received in the loop.
  if (ownBody) ownBody->addExplosionForce(explosionForce, center, radius);
}

std::string spawnedTemplateDir() {
  return (std::filesystem::path(RAGFALL_SOURCE_DIR) / "content" / "props" / "spawned").string();
}

GameObject* spawnTemplate(Engine& engine, const std::string& name, std::string_view who) {
  if (name.empty()) {
    log::error("{}: no template named to spawn", who);
    return nullptr;
  }
  if (auto* t = engine.templates().find(name)) return t;
  std::filesystem::path file = std::filesystem::path(spawnedTemplateDir()) / (name + ".json");
  std::error_code ec;
  // With `ec` passed, a failed check answers false instead of throwing and ends in the same log
  // line as a missing file.
  if (!std::filesystem::exists(file, ec)) {
    log::error("{}: template '{}' is not loaded and {} does not exist", who, name, file.string());
    return nullptr;
  }
  TemplateResult r = engine.templates().loadFile(file);
  if (!r) {
    log::error("{}: {}", who, r.error);
    return nullptr;
  }
  // The lookup above goes by `name`, so the file name and the root's name must agree, including
  // case: blade.json with a root called Blade is refused.
  if (r.root->name() != name) {
    log::error("{}: {} names its template '{}', not '{}'", who, file.string(), r.root->name(), name);
    return nullptr;
  }
  return r.root;
}

}  // namespace rf::props
