#pragma once
// A group of decorations: its children are scattered at random inside the level's
// decoration bounds at the start of every dismount.

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class Level;

class RandomHexagon : public Behaviour {
 public:
  static void describe(Fields<RandomHexagon>& f);

  /// Scatters the children inside the bounds of the game controller's current level;
  /// does nothing (one log line) without one.
  void Reposition();
  /// Every child's local position becomes (x, y, 0), x and y uniform over the level's
  /// bounds with both ends included, drawn from the engine's random source in child order.
  void Reposition(const Level& level);
};

}  // namespace rf
