/*
 * Fills and empties the mission popup. A caller shows the popup first and then adds the rewards
 * one call at a time, since showing it clears the list.
 */
#include "game/menu/level_controller.h"

#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"

namespace rf {

void LevelController::ShowMapQuest(const std::string& text) {
  clearItems();
  if (ui::Widget* p = mapQuest.get()) p->setVisible(true);
  if (ui::Label* l = missionName.get()) l->setText(text);
}

void LevelController::GetMapQuestItem(const std::string& itemName, int map, const std::string& itemSpriteName,
                                      int coinAmount) {
  ui::Grid* g = grid.get();
  if (!g) return;
  MapQuestItem item = MapQuestItem::make(*g, "missionReward");
  item.SetItem(itemName, map, itemSpriteName, coinAmount);
  mapQuestItemList.push_back(item);
  // Laid out again after each item, so the grid is right however many follow.
  g->reposition();
}

void LevelController::OnCloseButton() {
  clearItems();
  if (ui::Widget* p = mapQuest.get()) p->setVisible(false);
}

bool LevelController::shown() const {
  ui::Widget* p = mapQuest.get();
  return p && p->visible();
}

void LevelController::clearItems() {
  for (MapQuestItem& item : mapQuestItemList)
    if (ui::Widget* w = item.root.get()) w->destroy();
  // Emptied only after the loop, which needs the list to reach the widgets it destroys.
  mapQuestItemList.clear();
}

}  // namespace rf
