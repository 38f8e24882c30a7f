#pragma once
// The small behaviours that keep the menu lively: the notification dots of the main
// menu's buttons, read every frame from the player record, and the toast that announces
// a reward ready to collect.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

namespace ui {
class Label;
class Widget;
}  // namespace ui

/// Dot 0: an achievement to collect; dot 1: a spin of the wheel; dot 2: the online bonus.
/// The main menu's buttons rise into place one after another whenever the menu shows.
class MenuButtonAnimation : public Behaviour {
 public:
  static constexpr float kRise = 200;
  static constexpr float kRiseSeconds = 0.5f;
  static constexpr float kStagger = 0.12f;

  void onEnable() override { PlayEntrance(); }
  void update() override { CheckNotifications(); }

  /// Each button's tween from 200 units below its place, 0.12 s of real time apart.
  void PlayEntrance();
  std::vector<Ref<ui::Widget>> buttons;

  void CheckNotifications();
  /// Shows or hides dot `id` at once.
  void SetNotification(int id, bool on);
  bool dotShown(int id) const;

  Ref<ui::Widget> dots[3];
};

/// The toast: 0 an achievement, 1 a spin, 2 a daily reward is ready; any other id shows an
/// empty text. It slides in, stays 5 s of game time and slides out.
class ZOR_Notification : public Behaviour {
 public:
  static constexpr float kShownSeconds = 5;

  void SetNotify(int textId);
  bool shown() const;

  Ref<ui::Widget> toast;
  Ref<ui::Label> label;

 private:
  Sequence showFor();
};

}  // namespace rf
