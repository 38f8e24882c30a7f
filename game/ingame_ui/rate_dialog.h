#pragma once
// The rate-the-game dialog the controller opens at the end of every fifth dismount.

#include "engine/core/object.h"

namespace rf {
namespace ui {
class Button;
class Label;
class Widget;
}  // namespace ui

struct RateDialog {
  Ref<ui::Widget> root;
  Ref<ui::Label> rateText;
  Ref<ui::Button> rateNowButton, rateLaterButton, neverRateButton;
};

RateDialog buildRateDialog(ui::Widget& parent);

}  // namespace rf
