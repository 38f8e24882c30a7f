#pragma once
// The two hero panels: the hero information panel (name and power of a hero) and the
// try-a-hero panel that offers a random hero for one dismount.

#include "engine/core/object.h"

namespace rf {
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

struct HeroInfoPanel {
  Ref<ui::Widget> root;  ///< `infoPanel`
  Ref<ui::Label> dollName, dollInfo;
  Ref<ui::Button> closeInfoButton;
};

struct TryDollPanel {
  Ref<ui::Widget> root;  ///< `tryDollPanel`
  Ref<ui::Image> dollImage;
  Ref<ui::Label> title, dollName, dollInfo;
  /// The free try and the try after a video; one of them shows.
  Ref<ui::Button> freeTrial, watchFreeTrial;
  Ref<ui::Button> closeTryButton;
};

HeroInfoPanel buildHeroInfoPanel(ui::Widget& parent);
TryDollPanel buildTryDollPanel(ui::Widget& parent);

}  // namespace rf
