/*
 * Builds one reward tile and fills it. make lays out an empty panel with picture, name and amount,
 * and SetItem then writes the contents, switching the picture between a square icon and a wide
 * level thumbnail.
 */
#include "game/ingame_ui/map_quest_item.h"

#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

namespace {

/// Item icons are square; level thumbnails are wider and framed like the level list's.
constexpr ui::Vec2 kIconSize{140, 120};
// 164 wide leaves 6 on either side of the 176 wide tile.
constexpr ui::Vec2 kThumbnailSize{164, 110};

}  // namespace

MapQuestItem MapQuestItem::make(ui::Widget& parent, const std::string& name) {
  MapQuestItem out;
  auto& item = parent.add<ui::Panel>(name);
  item.setSize({176, 220});
  item.setColor(hud::kCreamDark);
  item.cornerRadius = 22;
  item.outlineWidth = 3;
  item.setRaycastTarget(false);
  out.root = &item;
  auto& icon = item.add<ui::Image>(name + "Icon");
  icon.place({0.5f, 0}, {0, 12}, kIconSize);
  icon.preserveAspect = true;
  out.itemSprite = &icon;
  // Level names run long: two lines rather than cut.
  ui::Label& label = hud::label(item, name + "Name", "", 24, hud::kInk, false);
  label.place({0.5f, 0}, {0, 134}, {164, 48});
  label.style.wrap = true;
  out.itemName = &label;
  ui::Label& coins = hud::label(item, name + "Coins", "", 30, hud::kYellow, true);
  coins.place({0.5f, 0}, {0, 180}, {164, 34});
  out.coinAmount = &coins;
  return out;
}

// Both picture styles set size, aspect and corners in full, so a tile can change from thumbnail to
// icon and back without leftovers. A reference that yields no widget is skipped.
void MapQuestItem::SetItem(const std::string& name, int map, const std::string& itemSpriteName, int amount) {
  if (ui::Label* l = itemName.get()) l->setText(name);
  if (ui::Image* icon = itemSprite.get()) {
    icon->sprite = itemSpriteName;
    icon->setSize(map != 0 ? kThumbnailSize : kIconSize);
    icon->preserveAspect = map == 0;
    icon->cornerRadius = map != 0 ? 12 : 0;
  }
  // An amount of 0 clears the label, so a reused tile doesn't keep an old number.
  if (ui::Label* l = coinAmount.get()) l->setText(amount != 0 ? std::to_string(amount) : std::string());
}

}  // namespace rf
