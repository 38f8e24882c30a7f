#include "game/vehicles/vehicle.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/base/gameplay_hooks.h"
#include "game/doll/doll_part.h"
#include "game/vehicles/vehicle_part.h"
#include "game/vehicles/vehicle_wheel.h"

namespace rf {

void Vehicle::describe(Fields<Vehicle>& f) {
  f.base<InstantiateObject>();
  f("breakForce", &Vehicle::breakForce)("breakTorque", &Vehicle::breakTorque)(
      "targetVelocity", &Vehicle::targetVelocity)("force", &Vehicle::force)("prefix", &DollVehicle::prefix)(
      "holdMultiple", &DollVehicle::holdMultiple)("vehicleEngine", &Vehicle::vehicleEngine)(
      "vehicleRev", &Vehicle::vehicleRev)("soundRig", &Vehicle::soundRig)("allowSound", &Vehicle::allowSound);
}

void Vehicle::awake() {
  parts.clear();
  for (RigidBody* rb : gameObject().getComponentsInChildren<RigidBody>()) {
    GameObject& obj = rb->gameObject();
    if (obj.tag() == "CustomItem") continue;
    // A template may carry the part behaviour already, to tune it.
    VehiclePart* part = obj.getComponent<VehiclePart>();
    if (!part) {
      if (obj.name().find("Wheel") != std::string::npos)
        part = &obj.addComponent<VehicleWheel>();
      else
        part = &obj.addComponent<VehiclePart>();
    }
    parts.emplace_back(part);
    if (GameObject* rig = soundRig.get()) {
      GameObject& copy = scene().instantiate(*rig, &obj.transform());
      copy.transform().setLocalPosition({});
      copy.setActive(true);
      part->setAudioComponent(copy);
    }
  }

  if (parts.empty() || !allowSound) return;
  engineAudio = Ref<AudioSource>(gameObject().getComponent<AudioSource>());
  if (AudioSource* audio = engineAudio.get()) {
    audio->clip = vehicleEngine;
    if (soundSettingOn()) {
      // The first vehicle's engine clip is a one-off start; every other one idles in a loop.
      audio->loop = id != 0;
      playKnownClip(audio);
    }
  }
}

void Vehicle::start() {
  for (auto& p : parts)
    if (VehiclePart* part = p.get()) part->setVehiclePart(breakForce, breakTorque, *this);
  GameplayHooks* h = gameplayHooks(engine());
  if (Event<float>* changed = h ? h->gameTimeChanged() : nullptr)
    timeSubscription_ = changed->subscribe([this](float s) { OnGameTimeChange(s); });
}

void Vehicle::onDestroy() { timeSubscription_.reset(); }

void Vehicle::fixedUpdate() {
  // Only a launched vehicle (its wheels are known) with the engine off comes to rest.
  if (wheels.empty() || running) {
    if (stillness_.still()) brakeHinges(false);
    stillness_.reset(engine().time().fixedTime());
    return;
  }
  GameplayHooks* hooks = gameplayHooks(engine());
  float fastest = 0;
  for (auto& p : parts) {
    VehiclePart* part = p.get();
    auto* rb = part ? part->gameObject().getComponent<RigidBody>() : nullptr;
    if (!rb || rb->isKinematic()) continue;
    // A wheel that came off rolls on by itself, and a part that fell off the course
    // never slows down: neither holds up the rest.
    if (auto* wheel = dynamic_cast<VehicleWheel*>(part); wheel && !wheel->wheelHingeJoint) continue;
    if (hooks && hooks->outsideCourse(part->transform().position())) continue;
    // A part on a hinge (a wheel, a flap, a sign) goes where the part it hangs on goes, and
    // that one is measured; its own swing or spin is what the damper is there to stop, so
    // it must not keep the damper off.
    if (auto* hinge = part->gameObject().getComponent<HingeJoint>(); hinge && !hinge->broken()) continue;
    fastest = std::max(fastest, rb->velocity().length());
  }
  switch (stillness_.watch(fastest, engine().time().fixedTime())) {
    case Stillness::Change::None: break;
    case Stillness::Change::Stirred: brakeHinges(false); break;
    case Stillness::Change::Settled: brakeHinges(true); break;
  }
}

void Vehicle::brakeHinges(bool on) {
  if (!on) {
    for (auto& r : braked_)
      if (HingeJoint* hinge = r.get()) hinge->setUseSpring(false);
    braked_.clear();
    return;
  }
  for (auto& p : parts) {
    VehiclePart* part = p.get();
    if (!part) continue;
    auto* rb = part->gameObject().getComponent<RigidBody>();
    auto* hinge = part->gameObject().getComponent<HingeJoint>();
    // A hinge that drives a spring of its own keeps it.
    if (!rb || !hinge || hinge->broken() || hinge->useSpring()) continue;
    // The moment about the hinge, not the centre of mass: a flap hanging off its hinge
    // swings as a pendulum, and a damper sized for its spin alone would barely slow it.
    const Vec3 pivot = part->transform().transformPoint(hinge->anchor());
    const float moment = rb->inertia() + rb->mass() * (rb->worldCenterOfMass() - pivot).sqrLength();
    hinge->setSpring(JointSpring{0, kBrakeRate * moment, hinge->spring().targetPosition});
    hinge->setUseSpring(true);
    braked_.emplace_back(*hinge);
  }
}

void Vehicle::releaseParts() {
  Transform& root = transform();
  for (auto& p : parts) {
    VehiclePart* part = p.get();
    if (!part) continue;
    if (part->transform().parent() != &root) part->transform().setParent(&root, true);
    if (auto* rb = part->gameObject().getComponent<RigidBody>()) rb->setKinematic(false);
  }
}

void Vehicle::startEngine(float amount, Doll&) {
  releaseParts();
  wheels.clear();
  for (auto& p : parts)
    if (auto* wheel = dynamic_cast<VehicleWheel*>(p.get())) wheels.emplace_back(wheel);
  for (auto& w : wheels)
    if (VehicleWheel* wheel = w.get()) wheel->startWheel(targetVelocity, force, amount);
  running = true;

  AudioSource* audio = engineAudio.get();
  if (soundAllowed() && audio && !vehicleRev.empty()) {
    audio->stop();
    audio->loop = id != 0;
    playKnownOneShot(audio, vehicleRev);
  }
}

void Vehicle::stopEngine() {
  for (auto& w : wheels)
    if (VehicleWheel* wheel = w.get()) wheel->stopWheel();
  running = false;
}

bool Vehicle::driving() const {
  if (!running || wheels.empty()) return false;
  VehiclePart* body = PartToPush();
  RigidBody* rb = body ? body->gameObject().getComponent<RigidBody>() : nullptr;
  return rb && rb->velocity().length() >= kDrivingSpeed;
}

VehiclePart* Vehicle::PartToPush() const { return parts.empty() ? nullptr : parts.front().get(); }

void Vehicle::OnGameTimeChange(float timeScale) {
  for (auto& p : parts) {
    VehiclePart* part = p.get();
    if (part && part->hitAudio && part->crashAudio) part->ChangePitch(timeScale);
  }
  // The engine is a sound owner like any other: slow motion drops its note too.
  if (AudioSource* audio = engineAudio.get()) audio->setPitch(timeScale);
}

bool Vehicle::soundAllowed() const { return allowSound && soundSettingOn(); }

bool soundSettingOn() { return DollPart::soundSetting(); }

void playKnownClip(AudioSource* source) {
  if (source && !source->clip.empty() && AudioClipLibrary::of(source->engine()).has(source->clip)) source->play();
}

void playKnownOneShot(AudioSource* source, const std::string& oneShot) {
  if (source && !oneShot.empty() && AudioClipLibrary::of(source->engine()).has(oneShot)) source->playOneShot(oneShot);
}

}  // namespace rf
