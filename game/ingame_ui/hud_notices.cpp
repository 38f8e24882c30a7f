/*
 * Builds the short notices and the coin counter, and replays the toast on request. Everything
 * except the coin bar starts hidden, and callers switch it on through the references in
 * `HudNotices`. The toast is the one notice here that hides itself, by a fade whose end callback
 * turns it off; `showToast` relies on that tween being the first on the widget.
 */
#include "game/ingame_ui/hud_notices.h"

#include <string>

#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

/// A dark rounded pill holding one line of text.
ui::Panel& pill(ui::Widget& parent, const std::string& name, ui::Vec2 centre, ui::Vec2 size, ui::Label*& text,
                float textSize) {
  auto& p = parent.add<ui::Panel>(name);
  p.setAnchor({0, 0});
  p.setPosition(centre);
  p.setSize(size);
  p.setColor({0.10f, 0.11f, 0.14f, 0.82f});
  // Half the height gives fully round ends, for example 45 on a pill 90 high.
  p.cornerRadius = size.y * 0.5f;
  p.outlineWidth = 3;
  p.outlineColor = hud::kInk;
  p.setRaycastTarget(false);
  ui::Label& l = hud::label(p, name + "Text", "", textSize, hud::kWhite, false);
  l.stretch(24, 6, 24, 6);
  text = &l;
  return p;
}

}  // namespace

HudNotices buildHudNotices(ui::Widget& parent) {
  HudNotices out;

  ui::Label& count = hud::label(parent, "lbCount", "", 220, hud::kYellow, true);
  count.setAnchor({0, 0});
  count.setPosition({360, 430});
  count.setSize({400, 300});
  count.setVisible(false);
  // Shrinks the number from 1.7 times its size to normal. The tween has to be restarted for each
  // new number to pop again.
  ui::Tween& pop = count.addTween(ui::TweenProperty::Scale);
  pop.setScales({1.7f, 1.7f}, {1, 1});
  pop.duration = 0.35f;
  pop.easing = ui::Ease::OutBack;
  out.lbCount = &count;

  ui::Label* adsText = nullptr;
  ui::Panel& ads = pill(parent, "labelAds", {360, 250}, {460, 90}, adsText, 40);
  ads.setVisible(false);
  out.labelAds = &ads;
  out.labelAdsText = adsText;
  ui::Label* waitText = nullptr;
  // Same place and size as `labelAds`, so the two would cover each other if both were visible.
  ui::Panel& wait = pill(parent, "labelWait", {360, 250}, {460, 90}, waitText, 40);
  wait.setVisible(false);
  out.labelWait = &wait;
  out.labelWaitText = waitText;

  ui::Label* toastText = nullptr;
  ui::Panel& toast = pill(parent, "toast", {360, 760}, {560, 84}, toastText, 32);
  toast.setVisible(false);
  ui::Tween& fade = toast.addTween(ui::TweenProperty::Alpha);
  fade.setAlphas(1, 0);
  // The toast stays opaque for 1.6 seconds and then fades for 0.5, about 2.1 seconds in all.
  // `realTime` keeps that length independent of slowed game time.
  fade.delay = 1.6f;
  fade.duration = 0.5f;
  fade.realTime = true;
  // The callback holds a `Ref` and checks it, so it does nothing if the toast no longer exists.
  Ref<ui::Widget> toastRef(&toast);
  fade.onFinished = [toastRef] {
    if (ui::Widget* w = toastRef.get()) w->setVisible(false);
  };
  out.toast = &toast;
  out.toastText = toastText;

  // The coin counter, top right, left of nothing: pause and mini map sit below it.
  auto& bar = parent.add<ui::Panel>("coinBar");
  bar.setAnchor({0, 0});
  bar.setPosition({580, 62});
  bar.setSize({240, 84});
  bar.setColor({0.10f, 0.11f, 0.14f, 0.7f});
  bar.cornerRadius = 42;
  bar.outlineWidth = 3;
  bar.outlineColor = hud::kInk;
  bar.setRaycastTarget(false);
  auto& coin = bar.add<ui::Image>("coinIcon", std::string(sprites::kCoin));
  coin.setAnchor({0, 0.5f});
  coin.setPivot({0, 0.5f});
  coin.setPosition({12, 0});
  coin.setSize({64, 64});
  coin.preserveAspect = true;
  ui::Label& value = hud::label(bar, "coinValue", "0", 40, hud::kYellow, true);
  // The icon ends at 12 + 64 = 76, so a left inset of 84 keeps an 8 unit gap before the amount.
  value.stretch(84, 8, 20, 8);
  value.style.hAlign = ui::HAlign::Right;
  out.coinBar = &bar;
  out.coinValue = &value;
  return out;
}

void showToast(const HudNotices& notices, const std::string& text) {
  ui::Widget* toast = notices.toast.get();
  if (!toast) return;
  if (ui::Label* l = notices.toastText.get()) l->setText(text);
  toast->setVisible(true);
  // The last fade left alpha at 0, so without this reset the toast could come back invisible.
  toast->setAlpha(1);
  toast->bringToFront();
  // Restarting also covers a toast that is still showing: the new text gets the full delay again.
  if (!toast->tweens().empty()) toast->tweens().front()->restart();
}

}  // namespace rf
