/*
 * Builds the play screen's widgets under one "simulating" layer and returns references to them:
 * the score card, the corner buttons, two button rows, the power bar and two groups of bottom
 * buttons. Several of these share the same place on screen, so the later of each pair starts
 * hidden and the caller must swap them as the game state changes. Captions start empty, and
 * nothing here connects a press to an action.
 */
#include "game/ingame_ui/play_panel.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

using ui::Vec2;

std::string name(std::string_view s) { return std::string(s); }

// The size is that of the button itself; the row's cellSize must be a little larger, or neighbours
// would touch.
ui::Button& rowButton(ui::Grid& row, const std::string& id, const std::string& icon, Color face, Vec2 size) {
  return hud::button(row, id, "", size, face, icon, hud::IconLayout::Above);
}

// Hangs a marker on the button's top right corner, pulled in by 6. It starts hidden, so a button
// shows it only once other code turns it on.
ui::Image& badge(ui::Button& b, const std::string& id) {
  auto& img = b.add<ui::Image>(id, name(sprites::kBadgeNew));
  img.setAnchor({1, 0});
  img.setPosition({-6, 6});
  img.setSize({52, 52});
  img.preserveAspect = true;
  img.setVisible(false);
  return img;
}

}  // namespace

PlayPanel buildPlayPanel(ui::Widget& parent) {
  PlayPanel out;
  ui::Widget& root = hud::layer(parent, "simulating");
  out.root = &root;

  // Score card, top left. The captions come from the language pack.
  ui::Panel& card = hud::card(root, "scoreCard", play_layout::kScoreCardSize, {0.10f, 0.11f, 0.14f, 0.55f});
  card.setAnchor({0, 0});
  // kScoreCardCentre is a centre point, so the pivot must be the middle of the card.
  card.setPivot({0.5f, 0.5f});
  card.setPosition(play_layout::kScoreCardCentre);
  card.outlineWidth = 0;
  card.shadowOffset = {};
  card.cornerRadius = 28;
  card.setRaycastTarget(false);
  out.scoreCard = &card;
  // Adds one caption and value pair to the card, centred on height y. The caption grows rightwards
  // from x 20 and the value grows leftwards from 20 inside the right edge, so longer numbers
  // extend towards the caption. The returned pointers refer to widgets that belong to the card.
  auto row = [&card](const std::string& id, float y, float size) -> std::pair<ui::Label*, ui::Label*> {
    ui::Label& cap = hud::label(card, id + "Caption", "", size * 0.8f, hud::kWhite, true);
    cap.setAnchor({0, 0});
    cap.setPivot({0, 0.5f});
    cap.setPosition({20, y});
    cap.setSize({130, size * 1.3f});
    cap.style.hAlign = ui::HAlign::Left;
    ui::Label& value = hud::label(card, id + "Value", "0", size, hud::kYellow, true);
    value.setAnchor({0, 0});
    value.setPivot({1, 0.5f});
    value.setPosition({play_layout::kScoreCardSize.x - 20, y});
    value.setSize({150, size * 1.3f});
    value.style.hAlign = ui::HAlign::Right;
    return {&cap, &value};
  };
  // The rows don't overlap: each is 1.3 times its text size high, so the score covers about 13 to
  // 71 and the best about 74 to 118.
  auto [scoreCap, scoreVal] = row("score", 42, 44);
  auto [bestCap, bestVal] = row("best", 96, 34);
  // These replace the names "scoreCaption" and "bestCaption" given by the row helper, so a lookup
  // by name has to use the new ones.
  scoreCap->setName("lbScore");
  bestCap->setName("lbBest");
  bestVal->setColor(hud::kWhite);
  out.scoreCaption = scoreCap;
  out.scoreValue = scoreVal;
  out.bestCaption = bestCap;
  out.bestValue = bestVal;

  // Pause and mini map, top right, under the coin counter's row.
  ui::Button& pause = hud::button(root, "pauseButton", "", {104, 104}, hud::kBlue, name(sprites::kPause));
  pause.setAnchor({0, 0});
  pause.setPosition({650, 170});
  out.pauseButton = &pause;
  ui::Button& map = hud::button(root, "viewMapButton", "", {104, 104}, hud::kBlue, name(sprites::kMap));
  map.setAnchor({0, 0});
  map.setPosition({650, 290});
  out.viewMapButton = &map;
  ui::Button& tryHero =
      hud::button(root, "tryDollButton", "", {150, 136}, hud::kPurple, name(sprites::kStar), hud::IconLayout::Above);
  tryHero.setAnchor({0, 0});
  tryHero.setPosition({95, 250});
  out.tryDollButton = &tryHero;

  // The pre-launch row and, in its place during the flight, the flight row.
  auto& grid = root.add<ui::Grid>("buttonGrid");
  // Five cells of 138 take 690 of the 700 width; a sixth button would not fit at this cell size.
  grid.setAnchor({0, 0});
  grid.setPosition(play_layout::kButtonRowCentre);
  grid.setSize({700, 160});
  grid.cellSize = {138, 150};
  out.buttonGrid = &grid;
  const Vec2 chooseSize{126, 132};
  // The pictures numbered 0 are only starting values; IngameUIController::ShowLoadout is there to
  // set those of the current doll, vehicle and kit.
  ui::Button& doll = rowButton(grid, "dollButton", "doll0", hud::kBlue, chooseSize);
  ui::Button& vehicle = rowButton(grid, "vehicleButton", "vehicle0", hud::kBlue, chooseSize);
  ui::Button& kit = rowButton(grid, "kitButton", "kit0", hud::kBlue, chooseSize);
  ui::Button& props = rowButton(grid, "propsButton", "prop0", hud::kBlue, chooseSize);
  ui::Button& pose = rowButton(grid, "poseButton", name(sprites::kArrow), hud::kPurple, chooseSize);
  out.dollButton = &doll;
  out.vehicleButton = &vehicle;
  out.kitButton = &kit;
  out.propsButton = &props;
  out.poseButton = &pose;
  // The order is doll, vehicle, kit, props, which code that indexes the badges relies on. The pose
  // button has none.
  out.badges = {Ref<ui::Widget>(&badge(doll, "dollBadge")), Ref<ui::Widget>(&badge(vehicle, "vehicleBadge")),
                Ref<ui::Widget>(&badge(kit, "kitBadge")), Ref<ui::Widget>(&badge(props, "propsBadge"))};
  // Laid out once all five buttons are in, so that each one gets its cell.
  grid.reposition();

  // Same centre and size as the row above, but with three wider cells: 3 times 210 is 630 of 700.
  // It starts hidden because the two would cover each other.
  auto& flight = root.add<ui::Grid>("simulatingGrid");
  flight.setAnchor({0, 0});
  flight.setPosition(play_layout::kButtonRowCentre);
  flight.setSize({700, 160});
  flight.cellSize = {210, 150};
  out.simulatingGrid = &flight;
  const Vec2 flightSize{196, 132};
  out.ejectButton = &rowButton(flight, "ejectButton", name(sprites::kArrow), hud::kOrange, flightSize);
  out.useKitButton = &rowButton(flight, "useKitButton", "kit0", hud::kRed, flightSize);
  out.powButton = &rowButton(flight, "powButton", name(sprites::kLightning), hud::kPurple, flightSize);
  flight.setVisible(false);
  flight.reposition();

  // The power bar object: a dark frame with the fill inside, and the dismount button.
  ui::Widget& bar = hud::layer(root, "powerBar");
  // The frame and the dismount button are both inside this layer, so hiding it removes them
  // together. Unlike the two bottom groups below, it isn't hidden here.
  out.powerBar = &bar;
  auto& frame = bar.add<ui::Panel>("powerFrame");
  frame.setAnchor({0, 0});
  frame.setPosition(play_layout::kPowerBarCentre);
  frame.setSize(play_layout::kPowerBarSize);
  frame.setColor({0.10f, 0.11f, 0.14f, 0.85f});
  frame.cornerRadius = 30;
  frame.outlineWidth = hud::kOutline;
  frame.outlineColor = hud::kInk;
  frame.setRaycastTarget(false);
  out.powerFrame = &frame;
  auto& fill = frame.add<ui::Image>("powerFill");
  // Inset by 10 on every side so the dark frame stays visible around the fill, even when it is
  // full.
  fill.stretch(10, 10, 10, 10);
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.cornerRadius = 20;
  // The bar starts empty and fills horizontally as the amount rises.
  fill.setFillAmount(0);
  fill.setColor(hud::kGreen);
  out.powerFill = &fill;
  ui::Button& dismount = hud::button(bar, "dismount", "", play_layout::kDismountSize, hud::kOrange);
  dismount.setAnchor({0, 0});
  dismount.setPosition(play_layout::kDismountCentre);
  dismount.label().style.size = 60;
  out.dismount = &dismount;

  // Bottom buttons of the props state and of the flight; they share the dismount's place.
  ui::Widget& props_ = hud::layer(root, "groupBottomPropPlacing");
  out.groupBottomPropPlacing = &props_;
  ui::Button& ready =
      hud::button(props_, "ready", "", {310, 140}, hud::kGreen, name(sprites::kCheck), hud::IconLayout::Left);
  ready.setAnchor({0, 0});
  // With both buttons 310 wide, ready spans 45 to 355 and clear 370 to 680, which leaves a gap of
  // 15.
  ready.setPosition({200, play_layout::kDismountCentre.y});
  ready.label().style.size = 40;
  out.ready = &ready;
  ui::Button& clear =
      hud::button(props_, "clearProp", "", {310, 140}, hud::kRed, name(sprites::kClose), hud::IconLayout::Left);
  clear.setAnchor({0, 0});
  clear.setPosition({525, play_layout::kDismountCentre.y});
  out.clearProp = &clear;
  props_.setVisible(false);

  ui::Widget& flightBottom = hud::layer(root, "groupBottomSimulating");
  out.groupBottomSimulating = &flightBottom;
  ui::Button& reset =
      hud::button(flightBottom, "reset", "", {340, 140}, hud::kBlue, name(sprites::kRestart), hud::IconLayout::Left);
  reset.setAnchor({0, 0});
  reset.setPosition({360, play_layout::kDismountCentre.y});
  // Hidden on its own as well as through its group, so showing groupBottomSimulating isn't enough:
  // the button appears only when both are made visible.
  reset.setVisible(false);
  out.reset = &reset;
  flightBottom.setVisible(false);
  return out;
}

}  // namespace rf
