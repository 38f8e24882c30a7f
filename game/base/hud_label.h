#pragma once
// A label of the in-game interface; the controller and the hero trial panel fill it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace rf {

/// A text the interface shows (countdown number, dialog text, panel labels). Holds the
/// text as state until the screen draws it.
class HudLabel : public Component {
 public:
  std::string text;

  static void describe(Fields<HudLabel>& f) { f("text", &HudLabel::text); }

  /// Restarts the label's pop-in tween from its beginning.
  void restartTween() { ++tweenPlays_; }
  /// How often the tween was started, for the screen and for tests.
  int tweenPlays() const { return tweenPlays_; }

 private:
  int tweenPlays_ = 0;
};

}  // namespace rf
