#pragma once
// The short texts over the game: the end-of-dismount countdown, the advertisement notice
// and its wait label, a toast for requests that cannot be served yet, and the coin
// counter.

#include <string>

#include "engine/core/object.h"

namespace rf {
namespace ui {
class Label;
class Panel;
class Widget;
}  // namespace ui

struct HudNotices {
  /// The countdown number ("3", "2", "1"), popping in on every change.
  Ref<ui::Label> lbCount;
  Ref<ui::Widget> labelAds, labelWait;
  Ref<ui::Label> labelAdsText, labelWaitText;
  Ref<ui::Widget> toast;
  Ref<ui::Label> toastText;
  /// The coin counter (the coin bar) and its amount.
  Ref<ui::Panel> coinBar;
  Ref<ui::Label> coinValue;
};

HudNotices buildHudNotices(ui::Widget& parent);

/// Shows the toast with `text` for a couple of seconds of real time.
void showToast(const HudNotices& notices, const std::string& text);

}  // namespace rf
