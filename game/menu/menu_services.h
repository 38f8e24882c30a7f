#pragma once
// The menu's buttons for the outside services: the privacy options (shown only where
// consent applies, marked with the answer stored), sharing the screen, and the
// cross-promotion picture, drawn where and while the promotion manager allows it.
//
//   installMenuServiceButtons(menuObject, mainPanel, menuRoot, menu.menuLang, controller);

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rf {

class GameObject;
class MenuMultilang;
class MenuUIController;
namespace ui {
class Button;
class Image;
class Widget;
}  // namespace ui

class MenuServiceButtons : public Behaviour {
 public:
  Ref<ui::Button> privacy, share, promotion;
  /// On the privacy button: a tick for an accepted answer, a cross for a declined one,
  /// nothing before the player answered.
  Ref<ui::Image> privacyState;

  void start() override { refresh(); }
  void update() override { refresh(); }
  /// Follows the consent flow and the promotion manager.
  void refresh();
};

/// Builds the three buttons (hidden until refresh() shows them) on `obj`, under `main` (the
/// main panel: privacy, share) and `root` (the promotion, placed in screen corners).
MenuServiceButtons& installMenuServiceButtons(GameObject& obj, ui::Widget& main, ui::Widget& root,
                                              MenuMultilang& lang, Ref<MenuUIController> menu);

}  // namespace rf
