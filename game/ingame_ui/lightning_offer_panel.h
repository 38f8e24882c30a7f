#pragma once
// The lightning-bonus offer (`panel_reset`): when the doll has come to rest the sky offers
// one more push for a video; the player takes it or says no thanks.

#include "engine/core/object.h"

namespace rf {
namespace ui {
class Button;
class Label;
class Widget;
}  // namespace ui

struct LightningOfferPanel {
  Ref<ui::Widget> root;
  Ref<ui::Widget> bolt;
  Ref<ui::Label> title, info;
  /// Takes the bonus (ForceLighting); its caption is the watch-video text.
  Ref<ui::Button> lightningButton;
  /// Declines it (SetDisablePanelReset).
  Ref<ui::Button> noThanksButton;
};

LightningOfferPanel buildLightningOfferPanel(ui::Widget& parent);

}  // namespace rf
