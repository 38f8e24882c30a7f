#pragma once
// The level list's mission popup: the mission's text over the rewards it pays, one
// MapQuestItem each. Closing it removes the items and marks nothing (the results screen
// is what announces a completed mission).

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/ingame_ui/map_quest_item.h"

namespace rf {

namespace ui {
class Grid;
class Label;
class Widget;
}  // namespace ui

class LevelController {
 public:
  /// Shows the popup with `missionName` as its text; items of an earlier showing that was
  /// never closed go first.
  void ShowMapQuest(const std::string& missionName);
  void GetMapQuestItem(const std::string& itemName, int map, const std::string& itemSpriteName, int coinAmount);
  void OnCloseButton();
  bool shown() const;

  Ref<ui::Widget> mapQuest;
  Ref<ui::Label> missionName;
  Ref<ui::Grid> grid;
  std::vector<MapQuestItem> mapQuestItemList;

 private:
  void clearItems();
};

}  // namespace rf
