#pragma once
// A trap the player can buy and put into a level's prop slot. It carries the item
// identity only; what it does comes from the trap behaviours on the same template.

#include "engine/core/fields.h"
#include "game/base/instantiate_object.h"

namespace rf {

class Prop : public InstantiateObject {
 public:
  static void describe(Fields<Prop>& f) { f.base<InstantiateObject>(); }
};

}  // namespace rf
