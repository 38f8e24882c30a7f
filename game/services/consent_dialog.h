#pragma once
// Our own consent dialog: shown while the consent flow waits for the player's answer (at
// start-up where consent is required and not yet given, and from the privacy options). It
// sits above every screen and blocks presses to them.

#include "engine/ui/widget.h"

namespace rf {

class ConsentFlow;

class ConsentDialog {
 public:
  /// Just under the ad overlay.
  static constexpr int kZOrder = 9000;

  /// Builds the hidden dialog under `root`; both must outlive it.
  ConsentDialog(ConsentFlow& flow, ui::Widget& root);
  ConsentDialog(const ConsentDialog&) = delete;
  ConsentDialog& operator=(const ConsentDialog&) = delete;

  /// Shown exactly while the flow waits for an answer; once per frame.
  void update();
  bool shown() const;

 private:
  ConsentFlow& flow_;
  ui::Widget* sheet_ = nullptr;
};

}  // namespace rf
