#pragma once
// Traps and projectiles that a new dismount must put back: the level finds every
// component implementing this in the scene (whether it belongs to the level or was placed
// into a slot) when it is reset. Projectiles answer removedOnLevelReset() and are
// destroyed first; every other one is re-armed through onLevelReset().

namespace rf {

class LevelResettable {
 public:
  virtual ~LevelResettable() = default;
  /// Arrows, thrown blades and other projectiles: destroyed by the reset.
  virtual bool removedOnLevelReset() const { return false; }
  /// Re-arm for a new dismount (ammunition refilled, may attack again, sequences stopped).
  virtual void onLevelReset() {}
};

}  // namespace rf
