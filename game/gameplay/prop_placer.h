#pragma once
// A prop slot of a level: the player puts one prop (a trap) into it before the launch.
// The slot object is shown only while props are being placed.

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class GameController;
class InstantiateObject;

class PropPlacer : public Behaviour {
 public:
  /// The prop in the slot, or none.
  Ref<InstantiateObject> currentProp;
  /// Taken on creation.
  Ref<GameController> gameController;

  static void describe(Fields<PropPlacer>& f);

  void awake() override;

  /// Opens the in-game prop list bound to this slot.
  void Choose();
  /// Empties the slot, then moves `p` (none just empties) onto it.
  void PlaceProp(InstantiateObject* p);
  /// Destroys the slot's prop, if any.
  void RemoveProp();
  /// Replaces the slot's prop by a fresh copy of the same prop.
  void ResetProp();
  void Show();
  void Hide();

 private:
  GameController* controller();
};

}  // namespace rf
