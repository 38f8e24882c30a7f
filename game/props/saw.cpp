/*
 * Spins a blade, hums while it is on camera, and pushes and hurts what touches it. update()
 * handles the turning and the sound, while both collision callbacks lead to slice(), so a lasting
 * contact keeps pushing and damaging. rotateSide ties the two together: its sign sets the turning
 * direction and the direction of the push.
 */
#include "game/props/saw.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "game/base/is_visible_by_cam.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/prop_support.h"

namespace rf {

void Saw::describe(Fields<Saw>& f) {
  f("rotator", &Saw::rotator)("rotateSide", &Saw::rotateSide)("rotateSpeed", &Saw::rotateSpeed)(
      "torqueHit", &Saw::torqueHit)("sawHitClip", &Saw::sawHitClip);
}

void Saw::awake() {
  // Zero means no side was chosen, so one is drawn at random; a side set in the template is kept.
  if (rotateSide == 0) rotateSide = engine().random().range(-1.0f, 1.0f) > 0 ? 1 : -1;
  auto& audio = gameObject().addComponent<AudioSource>();
  audio.volume = 0.1f;
  // Playback is left to loopWhileVisible(), which update() calls each frame.
  audio.playOnAwake = false;
  audio.clip = sawHitClip;
  sawAudio = Ref<AudioSource>(audio);
}

void Saw::update() {
  if (GameObject* r = rotator.get())
    r->transform().setLocalRotation(r->transform().localRotation() +
                                    rotateSpeed * static_cast<float>(rotateSide) * engine().time().deltaTime());
  if (!visibilityLooked_) {
    // Set even when nothing is found, so the children are searched only once; a visibility
    // component added later goes unnoticed.
    visibilityLooked_ = true;
    visibility_ = Ref<IsVisibleByCam>(gameObject().getComponentInChildren<IsVisibleByCam>());
  }
  props::loopWhileVisible(sawAudio.get(), visibility_.get());
}

void Saw::onCollisionEnter(const Collision& collision) { slice(collision); }
void Saw::onCollisionStay(const Collision& collision) { slice(collision); }

int Saw::sliceDamage(float relativeSpeed, float partDamageMulti, int minDamage) {
  // Halves go to the even neighbour, like every score amount computed from floats.
  return static_cast<int>(std::nearbyint(relativeSpeed * partDamageMulti + static_cast<float>(minDamage)));
}

void Saw::slice(const Collision& collision) {
  RigidBody* other = collision.rigidbody;
  if (!other) return;
  Vec3 n = collision.contacts.empty() ? Vec3{} : collision.contacts.front().normal;
  // The contact normal turned by a quarter: (0, 1) becomes (1, 0), so the push runs along the
  // surface. A negative rotateSide reverses it through `s`.
  Vec3 t = Vec3{n.y, -n.x, 0}.normalized();
  float s = rotateSide >= 0 ? torqueHit : -torqueHit;
  other->addForce(t * s, ForceMode::Force);
  other->addTorque(s, ForceMode::Force);

  GameObject* obj = collision.gameObject;
  DollPart* part = obj ? obj->getComponent<DollPart>() : nullptr;
  // Other bodies have been pushed by now but take no damage; a part needs its doll because
  // minDamage is read from it.
  if (!part || !part->doll()) return;
  Vec3 at = collision.contacts.empty() ? part->transform().position() : collision.contacts.front().point;
  part->Damage(sliceDamage(collision.relativeVelocity.length(), part->partDamageMulti, part->doll()->minDamage), at);
}

}  // namespace rf
