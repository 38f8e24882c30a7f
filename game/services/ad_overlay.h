#pragma once
// What the local ad network's full-screen ads look like: a dark sheet over the whole
// window that says it is a local stand-in, a countdown and a close button. Closing a
// rewarded video before its countdown ends earns nothing. The overlay blocks every press
// to the screens below while it is up.

#include "engine/ui/widget.h"

namespace rf {

class LocalAdNetwork;

namespace ui {
class Label;
}

class AdOverlay {
 public:
  /// Draws above everything else under `root`.
  static constexpr int kZOrder = 10000;

  /// Builds the hidden overlay under `root`; both must outlive it.
  AdOverlay(LocalAdNetwork& network, ui::Widget& root);
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Shows, updates or hides the overlay after the network's state; once per frame.
  void update();
  bool shown() const;

 private:
  LocalAdNetwork& network_;
  ui::Widget* sheet_ = nullptr;
  ui::Label* title_ = nullptr;
  ui::Label* countdown_ = nullptr;
};

}  // namespace rf
