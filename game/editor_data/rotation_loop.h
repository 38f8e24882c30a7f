#pragma once
// Turns its object about z from one angle to another over and over: the spinning kind of
// the custom maps, in play.

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

class RotationLoop : public Behaviour {
 public:
  float from = 0;
  float to = 360;
  /// Seconds of one turn from `from` to `to`.
  float duration = 3;
  bool loop = true;

  static void describe(Fields<RotationLoop>& f);
  void update() override;
  /// Starts again at `from`.
  void restart() { elapsed_ = 0; }

 private:
  float elapsed_ = 0;
};

}  // namespace rf
