/*
 * Poses the doll's kinematic parts before the launch by writing their local rotations. awake
 * records the rest rotation of each descendant that has a rigid body, and must run before
 * playPose, or there is nothing to turn. playPose settles on a pose name, falling back when the
 * template lacks it, and keeps it in shown_. apply then adds that pose's angles to the rest
 * rotations, at once and again in each lateUpdate. disable ends all of this when physics takes the
 * parts over.
 */
#include "game/doll/doll_anima.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"

namespace rf {

namespace {

// Walks depth first, so a parent part comes before the parts below it. A child without a rigid
// body is left out, but its own children are still searched.
void collectParts(Transform& t, std::vector<Transform*>& out) {
  for (Transform* child : t.children()) {
    if (child->gameObject().getComponent<RigidBody>()) out.push_back(child);
    collectParts(*child, out);
  }
}

}  // namespace

void DollAnima::JointAngle::describe(Fields<JointAngle>& f) {
  f("part", &JointAngle::part)("angle", &JointAngle::angle);
}

void DollAnima::Pose::describe(Fields<Pose>& f) { f("name", &Pose::name)("angles", &Pose::angles); }

void DollAnima::describe(Fields<DollAnima>& f) { f("poses", &DollAnima::poses); }

void DollAnima::awake() {
  // Indexes start at 0, so "Bicycle" with count 2 has poses 0 and 1. playPose looks in `poses` and
  // not in this table, so a change to one needs a matching change to the other.
  poseDictionary = {
      {"NoVehicle", 3},  {"Bicycle", 2},          {"Ball", 2}, {"SportBike", 3},    {"Cannon", 1},
      {"FashionCar", 3}, {"ArmoredCar", 3},       {"UFO", 3},  {"SchoolBus", 3},    {"Motorbike", 2},
      {"OldCar", 2},     {"FireworksMissile", 2}, {"Car", 2},  {"Container", 3},    {"FutureBike", 1},
      {"LoveChair", 2},  {"Monstertruck", 2},     {"Bike", 2}, {"NewMotorbike", 2},
  };
  rest_.clear();
  std::vector<Transform*> parts;
  collectParts(transform(), parts);
  for (Transform* t : parts)
    rest_.push_back(PartRest{t->gameObject().name(), Ref<GameObject>(t->gameObject()), t->localRotation()});

  Animator* animator = gameObject().getComponent<Animator>();
  if (!animator) animator = &gameObject().addComponent<Animator>();
  for (const Pose& p : poses)
    if (!animator->hasState(p.name)) animator->states.push_back(Animator::State{p.name, 1, true});
  anima = Ref<Animator>(animator);
}

const DollAnima::Pose* DollAnima::findPose(std::string_view name) const {
  for (const Pose& p : poses)
    if (p.name == name) return &p;
  return nullptr;
}

bool DollAnima::checkHasPose(const std::string& poseName, int index) const {
  int count = getMaxPose(poseName);
  if (count < 0) {
    log::info("no pose name!");
    return false;
  }
  return index >= 0 && index < count;
}

int DollAnima::getMaxPose(const std::string& poseName) const {
  for (const auto& [prefix, count] : poseDictionary)
    if (prefix == poseName) return count;
  return -1;
}

void DollAnima::playPose(const std::string& poseName, int index) {
  if (!active_) {
    log::info("DollAnima on '{}': pose {}{} asked after the launch; ignored", gameObject().name(), poseName, index);
    return;
  }
  std::string name = poseName + std::to_string(index);
  // With no "Car5" the search tries "NoVehicle5", then "NoVehicle0", and at last an empty name,
  // which makes apply put each part back to its rest rotation.
  if (!findPose(name)) {
    // No family yet (a doll spawned before anyone chose one) quietly shows the default.
    bool chosen = !poseName.empty();
    std::string fallback = std::string(kFallbackFamily) + std::to_string(index);
    if (!findPose(fallback)) fallback = std::string(kFallbackFamily) + "0";
    if (!findPose(fallback)) fallback.clear();
    if (chosen)
      log::info("DollAnima on '{}': no pose {}; showing {}", gameObject().name(), name,
                fallback.empty() ? std::string("the rest figure") : fallback);
    name = fallback;
  }
  if (!restFixed_) {
    // Joints measure their angles from where they first entered the simulation: let them
    // enter now, while the figure still stands as the template drew it, so that pose and
    // posture angles mean the same on the joints.
    for (HingeJoint* j : gameObject().getComponentsInChildren<HingeJoint>()) (void)j->simulated();
    restFixed_ = true;
  }
  shown_ = name;
  if (Animator* a = anima.get(); a && !name.empty()) a->play(name);
  apply();
}

void DollAnima::apply() {
  const Pose* pose = shown_.empty() ? nullptr : findPose(shown_);
  for (const PartRest& r : rest_) {
    GameObject* obj = r.object.get();
    if (!obj) continue;
    float angle = 0;
    // Parts the pose doesn't mention keep angle 0 and so return to rest, which clears what the
    // previous pose did to them. If a part is listed twice, the last entry wins. A rest rotation
    // of 10 with a pose angle of 30 gives 40.
    if (pose)
      for (const JointAngle& ja : pose->angles)
        if (ja.part == r.name) angle = ja.angle;
    float target = r.localRotation + angle;
    // Touching a transform tells physics the kinematic body moved; leave still ones alone.
    if (std::abs(obj->transform().localRotation() - target) > 1e-4f) obj->transform().setLocalRotation(target);
  }
}

void DollAnima::lateUpdate() {
  if (active_ && !shown_.empty()) apply();
}

void DollAnima::disable() {
  // Disabling the component stops lateUpdate, but playPose can still be called directly. This flag
  // makes it refuse, so no late call can move parts that physics now drives.
  active_ = false;
  if (Animator* a = anima.get()) a->setEnabled(false);
  setEnabled(false);
}

}  // namespace rf
