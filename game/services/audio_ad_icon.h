#pragma once
// What the local audio ad looks like: a small round icon in the bottom-left corner (80
// units in from the left edge, 70 a side) with the seconds the ad has left, shown while one
// plays. It takes no presses: the game under it goes on.

#include "engine/ui/widget.h"

namespace rf {

class LocalAudioAd;

namespace ui {
class Label;
}

class AudioAdIcon {
 public:
  static constexpr float kSide = 70;
  static constexpr float kLeft = 80;
  /// Clear of the screen's bottom edge, where a rounded corner or a system bar may cut in.
  static constexpr float kBottom = 16;

  /// Builds the hidden icon under `root`; both must outlive it.
  AudioAdIcon(LocalAudioAd& ad, ui::Widget& root);
  AudioAdIcon(const AudioAdIcon&) = delete;
  AudioAdIcon& operator=(const AudioAdIcon&) = delete;

  /// Shown exactly while an ad plays; once per frame.
  void update();
  bool shown() const;

 private:
  LocalAudioAd& ad_;
  ui::Widget* icon_ = nullptr;
  ui::Label* seconds_ = nullptr;
};

}  // namespace rf
