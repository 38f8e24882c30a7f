/*
 * Builds the widget tree of the results screen and returns references to the pieces that are
 * filled in later. One root holds the dimmer, the score card, the level board and the mission
 * panel, so hiding it hides them together. Captions start empty and values at zero, and the
 * optional parts (badge, coin offer, end buttons, board, mission panel) start hidden, so whoever
 * opens the screen must show what applies. Positions inside the card are measured from its own
 * edges, not from the screen. Rows of the level board are made separately, one call for each
 * player.
 */
#include "game/ingame_ui/results_panel.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

using ui::Vec2;

// std::string has no implicit conversion from a string_view, so the sprite names are converted
// here before they are passed on.
std::string sprite(std::string_view s) { return std::string(s); }

/// A caption on the left and its value on the right, on one row of the card.
void scoreRow(ui::Widget& card, const std::string& captionName, const std::string& valueName, float y, float size,
              Color valueColour, Ref<ui::Label>& caption, Ref<ui::Label>& value) {
  // The caption is drawn at 0.85 of the value's size, so a row of size 36 has a caption of 30.6.
  // Both boxes are 1.3 times the size in height and centred on `y`, which keeps the two texts on
  // one line.
  ui::Label& c = hud::label(card, captionName, "", size * 0.85f, hud::kInk, false);
  c.setAnchor({0, 0});
  c.setPivot({0, 0.5f});
  c.setPosition({44, y});
  c.setSize({360, size * 1.3f});
  c.style.hAlign = ui::HAlign::Left;
  caption = &c;
  ui::Label& v = hud::label(card, valueName, "0", size, valueColour, true);
  v.setAnchor({0, 0});
  // The pivot on the right edge pins the end of the number at 660 - 44 = 616, so a value that
  // grows during a count-up extends to the left and stays in its column.
  v.setPivot({1, 0.5f});
  v.setPosition({results_layout::kCardSize.x - 44, y});
  v.setSize({260, size * 1.3f});
  v.style.hAlign = ui::HAlign::Right;
  value = &v;
}

void rule(ui::Widget& card, const std::string& name, float y) {
  auto& line = card.add<ui::Image>(name);
  // The line is 660 - 80 = 580 long and centred, which leaves 40 free on each side.
  line.place({0.5f, 0}, {0, y}, {results_layout::kCardSize.x - 80, 4});
  line.cornerRadius = 2;
  line.setColor(hud::kCreamDark);
}

}  // namespace

ResultsPanel buildResultsPanel(ui::Widget& parentWidget) {
  ResultsPanel out;
  ui::Widget& root = hud::layer(parentWidget, "endgame");
  // Hidden before the children are added, so a half-built screen is not shown.
  root.setVisible(false);
  out.root = &root;
  ui::Panel& dim = hud::dimmer(root, "endgameDim");
  dim.setColor({0.06f, 0.07f, 0.10f, 0.45f});

  ui::Panel& card = hud::card(root, "resultsPanel", results_layout::kCardSize);
  card.setAnchor({0, 0});
  card.setPosition(results_layout::kCardCentre);
  out.card = &card;

  ui::Label& title = hud::label(card, "lbComplete", "", 56, hud::kOrange, false);
  title.place({0.5f, 0}, {0, 16}, {600, 78});
  title.style.outlineWidth = 4;
  out.lbComplete = &title;
  ui::Label& normal = hud::label(card, "labelNormal", "", 30, hud::kGrey, false);
  normal.place({0.5f, 0}, {0, 90}, {600, 42});
  out.labelNormal = &normal;
  ui::Label& editor = hud::label(card, "labelEditor", "", 30, hud::kGrey, false);
  // Takes the same place as labelNormal, so the two are alternatives: show one and hide the other,
  // or their texts overlap.
  editor.place({0.5f, 0}, {0, 90}, {600, 42});
  editor.setVisible(false);
  out.labelEditor = &editor;

  auto& frame = card.add<ui::Panel>("mapFrame");
  frame.place({0.5f, 0}, {0, 134}, {240, 128});
  frame.setColor(hud::kCreamDark);
  frame.cornerRadius = 18;
  frame.outlineWidth = 3;
  // The frame is decoration and must not take presses. The same holds for the badge and the ribbon
  // further down.
  frame.setRaycastTarget(false);
  auto& map = frame.add<ui::Image>("mapImg");
  map.stretch(8, 8, 8, 8);
  map.preserveAspect = true;
  out.mapImg = &map;

  // The new-best badge leans beside the thumbnail and fades in.
  auto& badge = card.add<ui::Panel>("highScoreBonus");
  badge.setAnchor({1, 0});
  // The rotation needs the pivot in the middle, so that the badge leans in place. Its centre lies
  // 108 in from the card's right edge, at x = 552.
  badge.setPivot({0.5f, 0.5f});
  badge.setPosition({-108, 178});
  badge.setSize({190, 70});
  badge.setRotation(10);
  badge.setColor(hud::kYellow);
  badge.cornerRadius = 20;
  badge.outlineWidth = 4;
  badge.outlineColor = hud::kInk;
  badge.setRaycastTarget(false);
  badge.setVisible(false);
  ui::Label& badgeText = hud::label(badge, "highScoreText", "", 34, hud::kRed, false);
  badgeText.stretch(10, 4, 10, 4);
  ui::Tween& fade = badge.addTween(ui::TweenProperty::Alpha);
  // The tween takes the badge from invisible to opaque in half a second. The badge itself starts
  // hidden, so it has to be made visible for the fade to be seen.
  fade.setAlphas(0, 1);
  fade.duration = 0.5f;
  fade.easing = ui::Ease::OutQuad;
  out.highScoreBonus = &badge;
  out.highScoreText = &badgeText;

  // The row positions are centres measured from the card's top. The six categories run from 406 to
  // 646 in steps of 48, and the rules at 376 and 676 lie 30 outside the first and the last.
  scoreRow(card, "lbTotal", "total", 298, 48, hud::kOrange, out.lbTotal, out.total);
  scoreRow(card, "lbBestScore", "bestScore", 346, 34, hud::kBlue, out.lbBestScore, out.bestScore);
  rule(card, "resultsRule1", 376);
  // The order must match valueNames and the order of ResultsPanel::captions and values, because
  // the same index picks from each of them. Index 2, for example, is flips, at y = 406 + 96 = 502.
  const char* captionNames[] = {"lbdamage", "lbair", "lbflip", "lbbone", "lbvehicle", "lbdis"};
  const char* valueNames[] = {"damage", "air", "flip", "bone", "vehicle", "dismember"};
  for (int i = 0; i < 6; ++i)
    scoreRow(card, captionNames[i], valueNames[i], 406.0f + 48.0f * static_cast<float>(i), 36, hud::kWhite,
             out.captions[i], out.values[i]);
  rule(card, "resultsRule2", 676);

  // Coins: icon, caption, the counted value.
  auto& coinIcon = card.add<ui::Image>("coinRowIcon", sprite(sprites::kCoin));
  coinIcon.setAnchor({0, 0});
  coinIcon.setPosition({80, 718});
  coinIcon.setSize({68, 68});
  coinIcon.preserveAspect = true;
  scoreRow(card, "lbcoins", "coin", 718, 56, hud::kYellow, out.lbcoins, out.coin);
  if (ui::Label* c = out.lbcoins.get()) {
    // scoreRow puts a caption at 44, which is where the icon sits in this row, so the caption is
    // moved to 126 and narrowed to 300.
    c->setPosition({126, 718});
    c->setSize({300, 56});
  }

  // Double coins by video, pulsing.
  auto& x2 = card.add<ui::Widget>("x2Group");
  x2.place({0.5f, 0}, {0, 752}, {600, 86});
  x2.setVisible(false);
  out.x2Group = &x2;
  ui::Button& x2Button =
      hud::button(x2, "x2Button", "", {340, 84}, hud::kPurple, sprite(sprites::kVideo), hud::IconLayout::Left);
  x2Button.setAnchor({0, 0.5f});
  x2Button.setPosition({190, 0});
  ui::Tween& pulse = x2Button.addTween(ui::TweenProperty::Scale);
  // The button grows by 7 percent and shrinks back, half a second each way.
  pulse.setScales({1, 1}, {1.07f, 1.07f});
  pulse.duration = 0.5f;
  pulse.loop = ui::TweenLoop::PingPong;
  pulse.easing = ui::Ease::InOutSine;
  pulse.realTime = true;
  out.x2Button = &x2Button;
  // This is the button's own label and not a second widget: text set through watchVideoEarn
  // appears on x2Button. tryOnceMore and lbLevelPrice work the same way for their buttons.
  out.watchVideoEarn = &x2Button.label();
  ui::Label& more = hud::label(x2, "moreCoin", "", 46, hud::kYellow, true);
  more.setAnchor({1, 0.5f});
  more.setPivot({1, 0.5f});
  more.setPosition({-10, 0});
  more.setSize({220, 80});
  more.style.hAlign = ui::HAlign::Right;
  out.moreCoin = &more;

  // The end buttons, shown once the count-up is over.
  auto& row = card.add<ui::Grid>("grdButton");
  row.setAnchor({0, 0});
  // The 928 is repeated in results_layout::kButtonRowCentre, which adds it to the card's top: 616
  // - 500 + 928 = 1044 on the screen. Move both together, or code that relies on the constant will
  // look in the wrong place.
  row.setPosition({results_layout::kCardSize.x / 2, 928});
  row.setSize({630, 130});
  // Three cells of 208 take 624 of the row's 630. The buttons are 196 wide, which leaves 12
  // between neighbours.
  row.cellSize = {208, 130};
  out.grdButton = &row;
  const Vec2 endSize{196, 118};
  ui::Button& replay =
      hud::button(row, "replayButton", "", endSize, hud::kGreen, sprite(sprites::kRestart), hud::IconLayout::Above);
  out.replayButton = &replay;
  ui::Button& tryMore =
      hud::button(row, "buttonAdsTryMore", "", endSize, hud::kPurple, sprite(sprites::kVideo), hud::IconLayout::Above);
  out.buttonAdsTryMore = &tryMore;
  out.tryOnceMore = &tryMore.label();
  // The video note rides on the button's top edge.
  auto& ribbon = tryMore.add<ui::Panel>("watchVideoTryRibbon");
  ribbon.place({0.5f, 0}, {0, -16}, {200, 36});
  ribbon.setColor(hud::kYellow);
  ribbon.cornerRadius = 20;
  ribbon.outlineWidth = 3;
  // The ribbon overlaps the button it belongs to, so it lets presses through to it.
  ribbon.setRaycastTarget(false);
  ui::Label& tryNote = hud::label(ribbon, "watchVideoTry", "", 22, hud::kInk, false);
  tryNote.stretch(8, 2, 8, 2);
  tryNote.style.minSize = 18;  // a ribbon's note: small, but still read at a glance
  out.watchVideoTry = &tryNote;
  ui::Button& unlock =
      hud::button(row, "unlockLevelButton", "", endSize, hud::kYellow, sprite(sprites::kLock), hud::IconLayout::Above);
  out.unlockLevelButton = &unlock;
  out.lbLevelPrice = &unlock.label();
  // The price is in coins: the coin sits before the number.
  ui::Label& price = unlock.label();
  // Shifted to the right because the coin takes the button's left side, from 12 to 42.
  price.setPosition({16, -8});
  price.setSize({-44, -4});
  auto& priceCoin = unlock.add<ui::Image>("unlockLevelCoin", sprite(sprites::kCoin));
  priceCoin.preserveAspect = true;
  priceCoin.setAnchor({0, 0.82f});
  priceCoin.setPivot({0, 0.5f});
  priceCoin.setPosition({12, -8});
  priceCoin.setSize({30, 30});
  ui::Button& back =
      hud::button(row, "tomenuButton", "", endSize, hud::kBlue, sprite(sprites::kArrow), hud::IconLayout::Above);
  // The icon is found by the button's name plus "_icon", so renaming the button means changing
  // this string too. If it is not found, the arrow keeps its original direction.
  if (ui::Widget* icon = back.find("tomenuButton_icon")) icon->setRotation(180);
  // Scripts know the action by its own name; the cover neither draws nor takes presses.
  hud::layer(back, "levelsButton");
  out.tomenuButton = &back;
  ui::Button& edit =
      hud::button(row, "editMapButton", "", endSize, hud::kOrange, sprite(sprites::kMap), hud::IconLayout::Above);
  out.editMapButton = &edit;
  // Which buttons apply depends on how the run ended, so none shows by default. After showing some
  // of them the row has to be laid out again.
  for (ui::Button* b : {&replay, &tryMore, &unlock, &back, &edit}) b->setVisible(false);
  row.reposition();

  // The level board under the card.
  ui::Panel& board = hud::card(root, "rankPanel", {660, 140});
  board.setAnchor({0, 0});
  // The board is 140 high, so it spans 1128 to 1268: 12 below the card's bottom edge at 1116 and
  // still inside the 1280 of the reference.
  board.setPosition({360, 1198});
  board.cornerRadius = 26;
  board.setVisible(false);
  out.rankPanel = &board;
  ui::Label& boardTitle = hud::label(board, "rankTitle", "", 26, hud::kGrey, false);
  boardTitle.place({0, 0}, {24, 6}, {300, 34});
  boardTitle.style.hAlign = ui::HAlign::Left;
  out.rankTitle = &boardTitle;
  auto& scroll = board.add<ui::ScrollView>("rankScroll");
  // The window is 52 high and a row takes 44, so about one row is in view and the others are
  // reached by scrolling.
  scroll.place({0, 0}, {16, 38}, {628, 52});
  auto& rows = scroll.content().add<ui::Grid>("parent");
  rows.setAnchor({0, 0});
  rows.setPivot({0, 0});
  rows.arrangement = ui::Grid::Arrangement::Vertical;
  rows.cellSize = {628, 44};
  rows.alignment = {0, 0};
  // The grid grows with its rows, which gives the scroll view its length.
  rows.fitContent = true;
  out.parent = &rows;
  auto& mine = board.add<ui::Widget>("myRank");
  // Sits on the board and outside the scroll view, so the player's own row stays in sight while
  // the others move.
  mine.place({0, 1}, {16, -4}, {628, 44});
  out.myRank = &mine;

  // The mission-complete panel over everything else of the results.
  ui::Panel& questDim = hud::dimmer(root, "mapQuest");
  questDim.setVisible(false);
  out.mapQuest = &questDim;
  ui::Panel& quest = hud::card(questDim, "mapQuestCard", {620, 640});
  quest.setAnchor({0, 0});
  quest.setPosition({360, 600});
  ui::Label& questTitle = hud::label(quest, "missionTitle", "", 48, hud::kGreen, false);
  questTitle.place({0.5f, 0}, {0, 30}, {560, 66});
  questTitle.style.outlineWidth = 3;
  out.missionTitle = &questTitle;
  ui::Label& questName = hud::label(quest, "missionName", "", 32, hud::kInk, false);
  questName.place({0.5f, 0}, {0, 104}, {540, 110});
  questName.style.bold = false;
  questName.style.wrap = true;
  out.missionName = &questName;
  auto& rewards = quest.add<ui::Grid>("grid");
  rewards.place({0.5f, 0}, {0, 230}, {560, 230});
  // Three rewards fit side by side: 3 * 186 = 558 of the 560 available.
  rewards.cellSize = {186, 230};
  out.grid = &rewards;
  ui::Button& collect = hud::button(quest, "closeMissionButton", "", {320, 110}, hud::kGreen, sprite(sprites::kCheck),
                                    hud::IconLayout::Left);
  collect.place({0.5f, 1}, {0, -30}, {320, 110});
  out.closeMissionButton = &collect;
  return out;
}

ui::Widget& makeRankRow(ui::Widget& parent, const std::string& name, int position, const std::string& player,
                        int64_t score, bool own) {
  auto& row = parent.add<ui::Panel>(name);
  // Four less than the 44 of a list cell, which leaves a gap between neighbouring rows.
  row.setSize({628, 40});
  row.setColor(own ? hud::kYellow : hud::kCreamDark);
  row.cornerRadius = 14;
  row.setRaycastTarget(false);
  // Positions count from 0 but are shown from 1. The row's name prefixes its children, so a row
  // "r0" holds "r0Position", "r0Name" and "r0Score"; distinct row names keep them apart.
  ui::Label& pos = hud::label(row, name + "Position", std::to_string(position + 1), 26, hud::kInk, false);
  pos.place({0, 0.5f}, {12, 0}, {60, 36});
  ui::Label& who = hud::label(row, name + "Name", player, 26, hud::kInk, false);
  who.place({0, 0.5f}, {80, 0}, {340, 36});
  who.style.hAlign = ui::HAlign::Left;
  who.style.bold = false;
  ui::Label& points = hud::label(row, name + "Score", std::to_string(score), 26, hud::kOrange, false);
  // The score takes 434 to 614 of the row and the name ends at 420, so the two boxes do not meet.
  points.place({1, 0.5f}, {-14, 0}, {180, 36});
  points.style.hAlign = ui::HAlign::Right;
  return row;
}

}  // namespace rf
