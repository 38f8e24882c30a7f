#pragma once
// One reward of a level's unlock mission as the results screen and the level list's
// mission popup show it: a picture, a name and, for coins, the amount.
//
//   MapQuestItem item = MapQuestItem::make(grid, "mapQuestItem0");
//   item.SetItem("Van", 0, "vehicle6", 0);

#include <string>

#include "engine/core/object.h"

namespace rf {

namespace ui {
class Image;
class Label;
class Widget;
}  // namespace ui

class MapQuestItem {
 public:
  /// Builds the item's widgets under `parent`, named from `name`.
  static MapQuestItem make(ui::Widget& parent, const std::string& name);

  /// `map` non-zero: the sprite is a level thumbnail and gets the thumbnail's frame;
  /// `coinAmount` shows in decimal when not 0.
  void SetItem(const std::string& itemName, int map, const std::string& itemSpriteName, int coinAmount);

  Ref<ui::Widget> root;
  Ref<ui::Label> itemName, coinAmount;
  Ref<ui::Image> itemSprite;
};

}  // namespace rf
