#pragma once
// The results panel's widgets: the score by category, the coins, the new-best badge, the
// double-coins offer, the end buttons, the mission-complete panel and the level board.
// EndgameUIController fills and animates them.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace rf {
namespace ui {
class Button;
class Grid;
class Image;
class Label;
class Widget;
}  // namespace ui

namespace results_layout {
/// The results card in the 720x1280 reference.
inline constexpr ui::Vec2 kCardCentre{360, 616};
inline constexpr ui::Vec2 kCardSize{660, 1000};
/// Top of the card.
inline constexpr float kCardTop = kCardCentre.y - kCardSize.y / 2;
/// The end-button row's centre.
inline constexpr ui::Vec2 kButtonRowCentre{360, kCardTop + 928};
}  // namespace results_layout

struct ResultsPanel {
  /// `endgame`: the dimmer, the card and the board.
  Ref<ui::Widget> root;
  Ref<ui::Widget> card;
  Ref<ui::Label> lbComplete;
  Ref<ui::Label> labelNormal, labelEditor;
  Ref<ui::Image> mapImg;
  Ref<ui::Label> lbTotal, total, lbBestScore, bestScore;
  /// Captions and values of the six categories: damage, air, flip, bone, vehicle, dismember.
  std::array<Ref<ui::Label>, 6> captions, values;
  Ref<ui::Label> lbcoins, coin;
  Ref<ui::Widget> highScoreBonus;
  Ref<ui::Label> highScoreText;
  Ref<ui::Widget> x2Group;
  Ref<ui::Button> x2Button;
  Ref<ui::Label> moreCoin, watchVideoEarn;
  Ref<ui::Grid> grdButton;
  Ref<ui::Button> replayButton, buttonAdsTryMore, unlockLevelButton, tomenuButton;
  /// Custom maps only: back to the map being edited (tomenuButton leads to the map list).
  Ref<ui::Button> editMapButton;
  Ref<ui::Label> tryOnceMore, watchVideoTry, lbLevelPrice;
  Ref<ui::Widget> mapQuest;
  Ref<ui::Label> missionTitle, missionName;
  Ref<ui::Grid> grid;
  Ref<ui::Button> closeMissionButton;
  Ref<ui::Widget> rankPanel;
  Ref<ui::Label> rankTitle;
  /// The board's rows; `myRank` holds the player's own row.
  Ref<ui::Grid> parent;
  Ref<ui::Widget> myRank;
};

ResultsPanel buildResultsPanel(ui::Widget& parent);

/// One row of the level board: position (from 0), name and score.
ui::Widget& makeRankRow(ui::Widget& parent, const std::string& name, int position, const std::string& player,
                        int64_t score, bool own);

}  // namespace rf
