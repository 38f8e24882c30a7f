#pragma once
// The identity every catalogue item carries: dolls, vehicles, kits and props derive from
// InstantiateObject, so pools can hold any of them and find one by id.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class InstantiateObject : public Behaviour {
 public:
  /// Identity within the item's kind; the item key is the kind's name followed by it.
  int id = 0;
  /// Coins in the shops.
  int price = 0;
  /// Display name in item and reward lists.
  std::string itemName;

  /// Derived items include these with f.base<InstantiateObject>().
  static void describe(Fields<InstantiateObject>& f) {
    f("id", &InstantiateObject::id)("price", &InstantiateObject::price)("itemName", &InstantiateObject::itemName);
  }
};

}  // namespace rf
