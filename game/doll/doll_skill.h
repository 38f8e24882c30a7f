#pragma once
// A hero's power as the doll sees it: the heroes library's rope, hook and shield derive
// from DollSkill, so the doll's power button can start any of them without depending on
// that library.

#include "engine/core/component.h"

namespace rf {

class DollSkill : public Behaviour {
 public:
  /// Uses the power now.
  virtual void StartSkill() = 0;
};

}  // namespace rf
