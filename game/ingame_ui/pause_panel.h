#pragma once
// The pause panel. Its buttons call the game controller directly; the panel itself holds
// no logic (PauseUIController only marks it).

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rf {
namespace ui {
class Button;
class Label;
class Widget;
}  // namespace ui

struct PausePanel {
  Ref<ui::Widget> root;  ///< `pause`
  Ref<ui::Label> title;
  Ref<ui::Button> resumeButton, toMenuButton;
};

PausePanel buildPausePanel(ui::Widget& parent);

/// Marks the pause panel; it has no logic.
class PauseUIController : public Behaviour {
 public:
  Ref<ui::Widget> panel;
};

}  // namespace rf
