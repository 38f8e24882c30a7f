#pragma once
// A falling rock of the meteor shower: it explodes on the first contact of any kind.

#include "engine/core/fields.h"
#include "game/props/explosive.h"

namespace rf {

class Meteor : public Explosive {
 public:
  static void describe(Fields<Meteor>& f) { f.base<Explosive>(); }

  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace rf
