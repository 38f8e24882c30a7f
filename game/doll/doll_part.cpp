/*
 * Turns what physics does to one body part into damage, looks, sounds and events. A collision
 * becomes a damage number in onCollisionEnter, and Damage decides whether it is ignored, a hit, or
 * a hit that also breaks the bone. Tears are found by polling the hinge in update, which also runs
 * the colour fade. Set-up has an order: awake finds the hinge, setPart supplies the doll without
 * which damage is ignored, recordRestAngle comes before any pose, and calibrateJoint comes before
 * spring targets that count from the rest figure.
 */
#include "game/doll/doll_part.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderers.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/score.h"
#include "game/doll/doll.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

bool isCorePart(const std::string& name) {
  return name == "Head" || name == "Hip" || name == "Spine" || name == "Chest";
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

/// Shapes named "rrr" or tagged "SpecialPart" keep their own colour and draw order.
bool keepsOwnLook(const Component& c) {
  return c.gameObject().name() == "rrr" || c.gameObject().tag() == "SpecialPart";
}

void setRendererColor(Component& c, Color col) {
  if (auto* s = dynamic_cast<ShapeRenderer*>(&c))
    s->fillColor = col;
  else if (auto* sp = dynamic_cast<SpriteRenderer*>(&c))
    sp->color = col;
}

void setRendererOrder(Component& c, int order) {
  if (auto* s = dynamic_cast<ShapeRenderer*>(&c))
    s->sortingOrder = order;
  else if (auto* sp = dynamic_cast<SpriteRenderer*>(&c))
    sp->sortingOrder = order;
}

// A shape renderer wins when an object has both kinds.
Component* rendererOf(GameObject& obj) {
  if (auto* s = obj.getComponent<ShapeRenderer>()) return s;
  return obj.getComponent<SpriteRenderer>();
}

}  // namespace

void DollPart::describe(Fields<DollPart>& f) {
  f("boneShowTime", &DollPart::boneShowTime)("hitTime", &DollPart::hitTime)("hitColor", &DollPart::hitColor)(
      "hitColor2", &DollPart::hitColor2);
}

bool DollPart::soundSetting() {
  PlayerPersistentData* record = PlayerPersistentData::instance();
  return record && record->Sound();
}

void DollPart::awake() {
  listSprite.clear();
  boneSpite.reset();
  // Only direct children are looked at, and one without a renderer is skipped even if its name
  // contains "bone". If several bones qualify, the last one is kept.
  for (Transform* child : transform().children()) {
    GameObject& obj = child->gameObject();
    Component* r = rendererOf(obj);
    if (!r) continue;
    if (obj.name().find("bone") != std::string::npos)
      boneSpite = Ref<GameObject>(obj);
    else
      listSprite.emplace_back(*r);
  }
  partHingeJoint = Ref<HingeJoint>(gameObject().getComponent<HingeJoint>());
  rigidbody = Ref<RigidBody>(gameObject().getComponent<RigidBody>());
  // A part without a hinge starts as torn, so update never raises OnTear for it.
  teared = !partHingeJoint;
  findConnected();
}

void DollPart::findConnected() {
  connected.reset();
  if (HingeJoint* j = partHingeJoint.get())
    if (RigidBody* other = j->connectedBody().get())
      connected = Ref<DollPart>(other->gameObject().getComponent<DollPart>());
}

Doll* DollPart::doll() const { return doll_.get(); }

int DollPart::minDamage() const {
  Doll* d = doll();
  return d ? d->minDamage : 0;
}

// A missing source is logged but not fatal: playing and pitch changes test the reference first, so
// that sound is just left out.
void DollPart::setAudioComponent(GameObject& audioComponent) {
  Transform& rig = audioComponent.transform();
  hitAudio = Ref<AudioSource>(rig.child(0) ? rig.child(0)->gameObject().getComponent<AudioSource>() : nullptr);
  boneBreakAudio = Ref<AudioSource>(rig.child(1) ? rig.child(1)->gameObject().getComponent<AudioSource>() : nullptr);
  if (!hitAudio || !boneBreakAudio)
    log::error("DollPart '{}': sound rig '{}' lacks a hit or bone-break source", gameObject().name(),
               audioComponent.name());
}

void DollPart::setPart(Doll& d, float damageMulti, Color base, int orderInLayer, float jointBreakForce, bool red,
                       bool oldDoll) {
  doll_ = Ref<Doll>(d);
  partDamageMulti = damageMulti;
  baseColor = base;
  redDoll = red;
  if (HingeJoint* j = partHingeJoint.get()) {
    j->setBreakForce(jointBreakForce);
    j->setBreakTorque(jointBreakForce);
  }
  // Draw order is set on every doll, but only an old doll is painted with its base colour here.
  // The others keep the template's colours until setColor is called, as a hit does, and the fade
  // after it ends at baseColor.
  for (auto& r : listSprite)
    if (Component* c = r.get(); c && !keepsOwnLook(*c)) setRendererOrder(*c, orderInLayer);
  if (oldDoll) setColor(baseColor);
}

void DollPart::setColor(Color c) {
  for (auto& r : listSprite)
    if (Component* comp = r.get(); comp && !keepsOwnLook(*comp)) setRendererColor(*comp, c);
}

float DollPart::poseAngle() const {
  DollPart* parent = connected.get();
  if (!parent) return 0;
  // deltaAngle takes the short way round: with a rest angle of 170 and a present angle of -170 the
  // answer is 20, not -340.
  return deltaAngle(restAngle_, transform().rotation() - parent->transform().rotation());
}

void DollPart::recordRestAngle() {
  if (!connected) findConnected();
  DollPart* parent = connected.get();
  restAngle_ = parent ? transform().rotation() - parent->transform().rotation() : 0;
}

void DollPart::calibrateJoint() {
  HingeJoint* j = partHingeJoint.get();
  if (!j || calibrated_) return;
  // A joint takes its rest where it first entered the simulation, which may have been in
  // a pose; one that has not entered yet will take the pose it stands in now.
  float pose = poseAngle();
  // A joint that entered at rest reads the same as the pose, so the offset is 0. One that entered
  // in a pose of 30 reads 0 there, so the offset is -30: a target of 10 from rest becomes -20 on
  // the joint, and limits of -45 to 45 become -75 to 15. The calibrated_ flag keeps the limits
  // from being shifted twice.
  angleOffset_ = j->simulated() ? deltaAngle(pose, j->angle()) : -pose;
  calibrated_ = true;
  if (j->useLimits() && angleOffset_ != 0) {
    // A hinge cannot limit beyond half a turn either way.
    JointLimits l = j->limits();
    l.min = std::max(-180.0f, l.min + angleOffset_);
    l.max = std::min(180.0f, l.max + angleOffset_);
    j->setLimits(l);
  }
}

void DollPart::onCollisionEnter(const Collision& collision) {
  // The ground detector must see the contact even when no doll is set, so this comes before the
  // early return.
  GroundDetector::onCollisionEnter(collision);
  if (!doll()) return;
  int damage = award::damageValue(collision.relativeVelocity.length(), partDamageMulti);
  Vec3 at = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  Damage(damage, at);
}

void DollPart::Damage(int damage, Vec3 position) {
  Doll* d = doll();
  if (!d) return;
  const std::string& name = gameObject().name();
  // With the doll's defaults of 3 and 20, damage 3 is ignored, 4 to 20 is a hit, and 21 or more
  // also breaks the bone.
  if (listed(d->listTearedPart, name) || damage <= d->minDamage) return;
  showHit();
  OnHit(damage, *this);
  if (GameplayHooks* h = gameplayHooks(engine())) h->showHeroBlood(position, d->id);
  if (damage <= d->partBreakForce) return;
  // Asked again because a listener of OnHit may have listed the part as torn in the meantime.
  if (listed(d->listTearedPart, name)) return;
  // Must come before OnBoneBreak: showBone searches listBreakPart to tell a first break from a
  // repeat, and a listener may add the part to that list.
  showBone();
  OnBoneBreak(damage, *this);
}

void DollPart::showHit() {
  lerping = hitTime;
  setColor(hitColor);
  Doll* d = doll();
  if (soundSetting() && d && d->allowSound)
    if (AudioSource* a = hitAudio.get()) a->play();
}

void DollPart::showBone() {
  Doll* d = doll();
  const std::string& name = gameObject().name();
  if (d && isCorePart(name) && !listed(d->listBreakPart, name)) {
    if (GameplayHooks* h = gameplayHooks(engine())) {
      h->slowTime(boneShowTime);
      if (soundSetting()) h->playGameActiveCue();
    }
  }
  // Stops the earlier display so its pending wait can't hide the bone too soon. With 0.5 seconds
  // of showing, breaks at 0 and 0.3 keep the bone visible until 0.8.
  stopSequence(boneShow_);
  boneShow_ = startSequence(boneDisplay(boneShowTime));
  if (soundSetting() && d && d->allowSound)
    if (AudioSource* a = boneBreakAudio.get()) a->play();
}

Sequence DollPart::boneDisplay(float seconds) {
  if (GameObject* bone = boneSpite.get()) bone->setActive(true);
  co_await waitSeconds(seconds);
  if (GameObject* bone = boneSpite.get()) bone->setActive(false);
  // Clearing the handle is what makes boneShown answer false again.
  boneShow_ = {};
}

bool DollPart::hingeGone() const {
  HingeJoint* j = partHingeJoint.get();
  return !j || j->broken();
}

void DollPart::update() {
  if (!teared && hingeGone()) {
    // Set before the event so that a tear is reported once. The hinge reference is dropped too,
    // which turns later SetSpring calls into no-ops, while `connected` is kept because the spray
    // is shown on the part this one was torn from.
    teared = true;
    partHingeJoint.reset();
    OnTear(*this);
    Doll* d = doll();
    GameplayHooks* h = gameplayHooks(engine());
    DollPart* from = connected.get();
    if (d && h && h->hasEffects() && from) {
      if (GameObject* spray = d->tearSprayTemplate()) h->showTear(*spray, from->gameObject());
    }
  }
  if (lerping > 0) {
    lerping -= engine().time().deltaTime();
    // The share of hit colour falls with the time left: 0.5 seconds into a 2 second fade, t is
    // 0.75. On the last step the remaining time is zero or below, and the clamp makes the colour
    // land exactly on baseColor.
    float t = clamp01(lerping / hitTime);
    Color target = redDoll ? hitColor2 : hitColor;
    color = Color{baseColor.r + (target.r - baseColor.r) * t, baseColor.g + (target.g - baseColor.g) * t,
                  baseColor.b + (target.b - baseColor.b) * t, baseColor.a + (target.a - baseColor.a) * t};
    setColor(color);
  }
}

void DollPart::SetSpring(float springForce, float damper, float angle) {
  HingeJoint* j = partHingeJoint.get();
  if (!j) return;
  j->setSpring(JointSpring{springForce, damper, angle + angleOffset_});
  j->setUseSpring(true);
}

void DollPart::SetSpring(float springForce, float damper) {
  HingeJoint* j = partHingeJoint.get();
  if (!j) return;
  // The joint's own reading is already on the joint's scale, so angleOffset_ must not be added
  // here as it is in the overload above.
  j->setSpring(JointSpring{springForce, damper, j->angle()});
  j->setUseSpring(true);
}

void DollPart::IgnoreCollider(Collider& c) {
  // Goes through the doll so that its other parts ignore the collider as well.
  if (Doll* d = doll()) d->IngnoreCollider(c);
}

void DollPart::ChangePitch(float pitch) {
  if (AudioSource* a = boneBreakAudio.get()) a->setPitch(pitch);
  if (AudioSource* a = hitAudio.get()) a->setPitch(pitch);
}

}  // namespace rf
