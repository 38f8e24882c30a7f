#include "game/ingame_ui/mini_map_panel.h"

#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

MiniMapPanel buildMiniMapPanel(ui::Widget& parent) {
  MiniMapPanel out;
  ui::Panel& bg = hud::card(parent, "bgMiniMap", {580, 380}, hud::kInk);
  bg.setAnchor({0, 0});
  bg.setPosition({360, 570});
  bg.cornerRadius = 26;
  bg.setRaycastTarget(false);
  bg.setVisible(false);
  out.bgMiniMap = &bg;
  // A sibling, not a child: the controller shows and hides the two on their own.
  auto& map = parent.add<ui::Image>("minimap", kMiniMapTarget);
  map.setAnchor({0, 0});
  map.setPosition({360, 570});
  map.setSize({kMiniMapWidth, kMiniMapHeight});
  map.setVisible(false);
  out.minimap = &map;
  return out;
}

}  // namespace rf
