/*
 * Handles the set-up, hits and joint break of one vehicle body and reports breaks to its owner.
 * The vehicle hands over the audio rig in its awake and calls setVehiclePart in its start; until
 * then the owner is empty, so hits make no sound and breaks are ignored.
 */
#include "game/vehicles/vehicle_part.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/score.h"
#include "game/vehicles/vehicle.h"

namespace rf {

void VehiclePart::describe(Fields<VehiclePart>& f) {
  f.base<GroundDetector>();
  f("minDamageToSound", &VehiclePart::minDamageToSound);
}

int64_t VehiclePart::breakAward(float breakForce, float mass) { return award::vehicle(breakForce, mass); }

void VehiclePart::setAudioComponent(GameObject& audioComponent) {
  Transform& t = audioComponent.transform();
  // A missing child or source leaves the Ref empty, and Vehicle::OnGameTimeChange then skips the
  // pitch of this part altogether.
  hitAudio = Ref<AudioSource>(t.child(0) ? t.child(0)->gameObject().getComponent<AudioSource>() : nullptr);
  crashAudio = Ref<AudioSource>(t.child(1) ? t.child(1)->gameObject().getComponent<AudioSource>() : nullptr);
}

void VehiclePart::setVehiclePart(float breakForce, float breakeTorque, Vehicle& v) {
  vehicle = Ref<Vehicle>(v);
  // Cleared so that a repeated set-up does not list the shapes twice.
  listSprite.clear();
  for (Transform* child : transform().children())
    if (auto* shape = child->gameObject().getComponent<ShapeRenderer>()) listSprite.emplace_back(shape);

  partJoint = Ref<Joint>(gameObject().getComponent<Joint>());
  rigidbody = Ref<RigidBody>(gameObject().getComponent<RigidBody>());
  if (RigidBody* rb = rigidbody.get()) rb->setMaxAngularVelocity(20);
  if (Joint* j = partJoint.get()) {
    j->setBreakForce(breakForce);
    j->setBreakTorque(breakeTorque);
  }
  Transform* parent = transform().parent();
  // Read once at set-up, because releaseParts later moves the parts directly under the root and a
  // jointed parent could no longer be seen.
  corePart = !parent || parent->gameObject().getComponent<Joint>() == nullptr;
}

void VehiclePart::setColor(Color c) {
  for (auto& s : listSprite)
    if (ShapeRenderer* shape = s.get()) shape->fillColor = c;
}

void VehiclePart::ChangePitch(float pitch) {
  if (AudioSource* a = hitAudio.get()) a->setPitch(pitch);
  if (AudioSource* a = crashAudio.get()) a->setPitch(pitch);
}

void VehiclePart::onCollisionEnter(const Collision& collision) {
  GroundDetector::onCollisionEnter(collision);
  Vehicle* v = vehicle.get();
  // Vehicle collisions make noise but never score.
  if (collision.relativeVelocity.length() > minDamageToSound && v && v->allowSound && soundSettingOn())
    playKnownClip(hitAudio.get());
}

// FireworkMissile::tearOffParts also calls this directly, after destroying the joint itself, so
// nothing here may rely on partJoint still being there.
void VehiclePart::onJointBreak(float breakForce) {
  Vehicle* v = vehicle.get();
  if (!v) return;  // not set up yet: the vehicle has not started
  if (corePart) v->stopEngine();
  v->totalBreaks += 1;
  if (GameplayHooks* h = gameplayHooks(engine())) {
    h->showGear(transform().position());
    // Gears and the break count do not depend on a controller; only the score does. A part whose
    // body is gone is scored with mass 0.
    if (h->hasController()) {
      RigidBody* rb = rigidbody.get();
      h->addScore(breakAward(breakForce, rb ? rb->mass() : 0.0f), SCORE_TYPE::VEHICLE);
    }
  }
  if (v->allowSound && soundSettingOn()) playKnownClip(crashAudio.get());
}

}  // namespace rf
