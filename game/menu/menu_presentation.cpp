/*
 * Animates the main menu's buttons, keeps their notification dots in step with the player record
 * and slides the toast in and out. The dots are polled and hold no state beyond their visibility.
 * The toast is moved entirely by the tweens found on its widget, so the scene that builds it
 * decides how it travels.
 */
#include "game/menu/menu_presentation.h"

#include "engine/core/engine.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_flow_data.h"
#include "game/player/player_persistent_data.h"

namespace rf {

void MenuButtonAnimation::PlayEntrance() {
  float delay = 0;
  for (const Ref<ui::Widget>& ref : buttons) {
    ui::Widget* b = ref.get();
    // A missing button takes no place in the stagger, so the others follow without a gap.
    if (!b) continue;
    ui::Tween* rise = nullptr;
    for (const auto& t : b->tweens())
      if (t->property() == ui::TweenProperty::Position) rise = t.get();
    // Made once, with the button's present position as its end. Later entrances reuse it, since a
    // position read in mid-rise would become a wrong resting place.
    if (!rise) {
      rise = &b->addTween(ui::TweenProperty::Position);
      rise->setPositions(b->position() + ui::Vec2{0, kRise}, b->position());
      rise->easing = ui::Ease::OutBack;
      rise->realTime = true;
    }
    rise->duration = kRiseSeconds;
    rise->delay = delay;
    rise->restart();
    delay += kStagger;
  }
}

void MenuButtonAnimation::CheckNotifications() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  SetNotification(0, player->ZOR_Achie());
  SetNotification(1, player->Spin() > 0 || player->ZOR_FreeSpin());
  SetNotification(2, player->ZOR_OnlineBonus());
}

void MenuButtonAnimation::SetNotification(int id, bool on) {
  // The bound matches the size of dots.
  if (id < 0 || id >= 3) return;
  if (ui::Widget* d = dots[id].get()) d->setVisible(on);
}

bool MenuButtonAnimation::dotShown(int id) const {
  ui::Widget* d = id >= 0 && id < 3 ? dots[id].get() : nullptr;
  return d && d->visible();
}

void ZOR_Notification::SetNotify(int textId) {
  static const char* const kKeys[] = {"ZOR_notify_achie_ready", "ZOR_notify_spin_ready", "ZOR_notify_reward_ready"};
  const GameFlowData* catalogue = GameFlowData::instance(engine());
  std::string text;
  if (catalogue && textId >= 0 && textId < 3) text = catalogue->text(kKeys[textId]);
  if (ui::Label* l = label.get()) l->setText(text);
  // A second call while one shows runs alongside: the later slide-out wins.
  startSequence(showFor());
}

Sequence ZOR_Notification::showFor() {
  ui::Widget* t = toast.get();
  if (!t) co_return;
  t->setVisible(true);
  for (const auto& tw : t->tweens()) tw->playForward();
  co_await waitSeconds(kShownSeconds);
  // Looked up again because the widget may have been destroyed during the wait.
  if (ui::Widget* w = toast.get())
    for (const auto& tw : w->tweens()) tw->playReverse();
}

bool ZOR_Notification::shown() const {
  ui::Widget* t = toast.get();
  if (!t || !t->visible()) return false;
  // The widget stays visible after sliding out, so a tween resting at its start is what tells that
  // the toast is gone. One that has only just begun still counts as shown.
  for (const auto& tw : t->tweens())
    if (tw->factor() <= 0 && !tw->playing()) return false;
  return true;
}

}  // namespace rf
