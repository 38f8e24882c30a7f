#pragma once
// A device fixed to one body part of the doll: a bomb, a rocket or a propeller. The game
// controller spawns it, hangs it on the posed doll (Attach), fixes it to the part at the
// launch (StartSimulate) and offers the use-kit button while useKit() answers uses left.

#include <string>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll_kit.h"

namespace rf {

class Doll;
class DollPart;
class FixedJoint;
class RigidBody;

class Kit : public InstantiateObject, public DollKit {
 public:
  static void describe(Fields<Kit>& f);

  void awake() override;

  /// Hangs the kit on `d`'s part `partToAttach`; it rides along with the pose. A name that
  /// is no part of the doll logs one line and leaves the kit where it is.
  void Attach(Doll& d) override;
  /// At the launch: the kit leaves the part (keeping its world pose), is fixed to the
  /// part's body and becomes dynamic. Does nothing (one log line) without the part.
  void StartSimulate(Doll& d) override;
  /// Uses the kit once and answers the uses left; the plain kit does nothing and answers 0.
  int useKit() override { return 0; }
  /// Removes the joint to the doll; nothing without one.
  void Detach();

  /// The part the kit was hung on by Attach, while it exists.
  DollPart* attachedPart() const;
  FixedJoint* joint() const;

  // --- tuning ---
  /// Read from the template, not consulted.
  bool canUse = true;
  int useCount = 1;
  /// The body part the kit is fixed to (one of the doll's fourteen part names).
  std::string partToAttach = "Chest";
  Vec3 localAttachPosition;

  // --- run-time state ---
  Ref<RigidBody> rigidbody;

 protected:
  /// The "Sound" setting of the player record (on without a record).
  static bool soundOn();

 private:
  DollPart* findPart(Doll& d) const;

  Ref<DollPart> part_;
  Ref<FixedJoint> joint_;
};

}  // namespace rf
