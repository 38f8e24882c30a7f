/*
 * Mirrors the local ad network's state in a widget tree that is built once and then only shown,
 * hidden and relabelled. Each update() polls the network for the ad being shown. The close button
 * goes the other way and tells the network to end the ad, so the sheet disappears at the next
 * update() that finds none.
 */
#include "game/services/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/local_ad_network.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"

namespace rf {

AdOverlay::AdOverlay(LocalAdNetwork& network, ui::Widget& root) : network_(network) {
  auto& sheet = root.add<ui::Panel>("adOverlay");
  sheet.setAnchors({0, 0}, {1, 1});
  sheet.setSize({0, 0});
  sheet.cornerRadius = 0;
  sheet.setColor({0.05f, 0.06f, 0.09f, 0.94f});
  sheet.setZOrder(kZOrder);
  sheet.setVisible(false);
  sheet_ = &sheet;

  auto& card = sheet.add<ui::Panel>("adOverlayCard");
  card.place({0.5f, 0.5f}, {0, 0}, {560, 420});
  card.setColor({0.22f, 0.24f, 0.32f, 1});
  card.outlineWidth = 4;

  title_ = &card.add<ui::Label>("adOverlayTitle", "", 44);
  title_->place({0.5f, 0}, {0, 40}, {520, 70});
  title_->style.bold = true;
  title_->setColor({1, 0.86f, 0.3f, 1});

  auto& note = card.add<ui::Label>("adOverlayNote", "Local ad provider\nNo ad network on this build", 28);
  note.place({0.5f, 0.5f}, {0, 10}, {520, 110});
  note.style.wrap = true;
  note.setColor({0.85f, 0.87f, 0.92f, 1});

  countdown_ = &card.add<ui::Label>("adOverlayCountdown", "", 34);
  countdown_->place({0.5f, 1}, {0, -50}, {520, 60});
  countdown_->setColor({1, 1, 1, 1});

  auto& close = sheet.add<ui::Button>("adClose", "X");
  close.place({1, 0}, {-30, 30}, {96, 96});
  close.setColor({0.85f, 0.25f, 0.25f, 1});
  // The callback keeps `this`, so the overlay must stay at its address while the button can be
  // pressed; this is why copying is deleted.
  close.onClick = [this] { network_.closeNow(); };
}

// Answers from the sheet as the last update() left it, not from the network.
bool AdOverlay::shown() const { return sheet_->visible(); }

void AdOverlay::update() {
  const auto showing = network_.showing();
  sheet_->setVisible(showing.has_value());
  if (!showing) return;
  const bool rewarded = showing->format == AdFormat::Rewarded;
  title_->setText(rewarded                               ? "Rewarded video"
                  : showing->format == AdFormat::AppOpen ? "Welcome back ad"
                                                         : "Advertisement");
  // Rounded up, so 4.2 s left reads 5 and 0 appears only when no time is left; a negative
  // remainder is held at 0.
  const int left = static_cast<int>(std::ceil(std::max(0.0, showing->remaining)));
  countdown_->setText(rewarded ? "Reward in " + std::to_string(left) + " s (closing now gives nothing)"
                               : "Closes in " + std::to_string(left) + " s");
  countdown_->style.shrinkToFit = true;
}

}  // namespace rf
