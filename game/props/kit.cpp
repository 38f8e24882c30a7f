#include "game/props/kit.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/props/prop_support.h"

namespace rf {

void Kit::describe(Fields<Kit>& f) {
  f.base<InstantiateObject>();
  f("canUse", &Kit::canUse)("useCount", &Kit::useCount)("partToAttach", &Kit::partToAttach)("localAttachPosition",
                                                                                            &Kit::localAttachPosition);
}

void Kit::awake() { rigidbody = Ref<RigidBody>(props::ownBody(gameObject())); }

bool Kit::soundOn() { return props::soundOn(); }

DollPart* Kit::attachedPart() const { return part_.get(); }
FixedJoint* Kit::joint() const { return joint_.get(); }

DollPart* Kit::findPart(Doll& d) const {
  DollPart* part = d.findPart(partToAttach);
  if (!part) log::error("Kit '{}': the doll has no body part named '{}'", itemName, partToAttach);
  return part;
}

void Kit::Attach(Doll& d) {
  DollPart* part = findPart(d);
  if (!part) return;
  part_ = Ref<DollPart>(part);
  transform().setParent(&part->transform(), false);
  transform().setLocalRotation(0);
  transform().setLocalPosition(localAttachPosition);
}

void Kit::StartSimulate(Doll& d) {
  DollPart* part = part_.get();
  if (!part || part->doll() != &d) part = findPart(d);
  if (!part) return;
  part_ = Ref<DollPart>(part);
  transform().setParent(nullptr, true);
  RigidBody* partBody = part->rigidbody.get();
  if (!partBody) partBody = props::ownBody(part->gameObject());
  auto& j = gameObject().addComponent<FixedJoint>();
  j.setConnectedBody(partBody);
  joint_ = Ref<FixedJoint>(j);
  // The kit sits on the doll's surface; touching the neighbouring parts would shove them
  // apart on the first step, so it never collides with its own doll.
  for (auto* c : gameObject().getComponentsInChildren<Collider>()) d.IngnoreCollider(*c);
  if (RigidBody* rb = rigidbody.get()) rb->setKinematic(false);
}

void Kit::Detach() {
  FixedJoint* j = joint_.get();
  if (!j) return;
  // Out of the simulation now; the component itself goes at the end of the frame.
  j->setEnabled(false);
  scene().destroy(*j);
  joint_.reset();
}

}  // namespace rf
