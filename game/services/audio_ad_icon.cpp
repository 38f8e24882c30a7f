/*
 * Builds a hidden badge once, then has each update() copy the audio ad's playing state and
 * remaining time into it.
 */
#include "game/services/audio_ad_icon.h"

#include <cmath>
#include <string>

#include "engine/services/local_audio_ad.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

AudioAdIcon::AudioAdIcon(LocalAudioAd& ad, ui::Widget& root) : ad_(ad) {
  ui::Panel& icon = hud::card(root, "audioAdIcon", {kSide, kSide}, hud::kInk);
  icon.place({0, 1}, {kLeft, -kBottom}, {kSide, kSide});
  // Half the side, 35 of 70, rounds the square card into a circle.
  icon.cornerRadius = kSide / 2;
  icon.setRaycastTarget(false);
  icon.setZOrder(8000);
  icon.setVisible(false);
  ui::Label& note = hud::label(icon, "audioAdNote", "♪", 34, hud::kYellow, true);
  note.place({0.5f, 0}, {0, 2}, {kSide, 40});
  ui::Label& seconds = hud::label(icon, "audioAdSeconds", "", 18, hud::kWhite, true);
  seconds.place({0.5f, 1}, {0, -4}, {kSide, 24});
  icon_ = &icon;
  seconds_ = &seconds;
}

void AudioAdIcon::update() {
  icon_->setVisible(ad_.playing());
  // Rounded up: 2.1 s left reads "AD 3". The text is left alone while the icon is hidden.
  if (ad_.playing()) seconds_->setText("AD " + std::to_string(static_cast<int>(std::ceil(ad_.remaining()))));
}

bool AudioAdIcon::shown() const { return icon_->visible(); }

}  // namespace rf
