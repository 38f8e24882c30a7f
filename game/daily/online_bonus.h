#pragma once
// The online bonus: a box of coins that becomes ready every 300 s of running time. The
// controller lives in the engine for the whole run (scene loads leave it alone); the menu's
// part shows the countdown, raises the dot and the toast once ready, and pays.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class Engine;
namespace ui {
class Button;
class Label;
class Widget;
}  // namespace ui

class OnlineBonusController {
 public:
  static constexpr double rewardDuration = 300;

  explicit OnlineBonusController(Engine& engine);
  /// The run's controller, made on first use.
  static OnlineBonusController& of(Engine& engine);

  bool ready() const;
  /// Whole seconds until ready, rounded up: 0 exactly when ready.
  int secondsLeft() const;
  /// The timer starts again from now with a new amount.
  void restart();

  /// Running time of the clock at the last payment (or creation).
  double lastTimeGetReward = 0;
  int nextReward = 1000;

 private:
  Engine& engine_;
};

class OnlineBonusUI : public Behaviour {
 public:
  struct Widgets {
    Ref<ui::Button> button;
    Ref<ui::Widget> timerPanel;
    Ref<ui::Label> timerLabel;
    Ref<ui::Widget> menuPanel, bonusPanel, box, reward;
    Ref<ui::Label> rewardText;
  };
  Widgets widgets;
  /// Shows toast 2 (the menu's toast).
  std::function<void(int)> notify;

  void start() override;
  void update() override;

  void OpenPanelOnlineBonus();
  void TakeReward();
  void TakeRewardx2();
  bool isCounting = false;
  bool rewardShown() const;

 private:
  Sequence openBox();
  void pay(int amount);
  bool opening_ = false;
};

}  // namespace rf
