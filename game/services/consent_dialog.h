#pragma once
// Our own consent dialog: shown while the consent flow waits for the player's answer (at
// start-up where consent is required and not yet given, and from the privacy options). It
// sits above every screen and blocks presses to them.

#include <functional>
#include <string>

#include "engine/ui/widget.h"

namespace rf {

class ConsentFlow;

class ConsentDialog {
 public:
  /// Just under the ad overlay.
  static constexpr int kZOrder = 9000;

  /// The player's language text of a key; "" when the pack has none.
  using TextLookup = std::function<std::string(const std::string&)>;

  /// Builds the hidden dialog under `root`; both must outlive it. Captions come from
  /// `text`; one it cannot give stays English.
  ConsentDialog(ConsentFlow& flow, ui::Widget& root, const TextLookup& text = {});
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
