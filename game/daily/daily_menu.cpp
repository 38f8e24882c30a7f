/*
 * Builds the daily systems' dialogs in code, connects them to their components and runs the menu
 * that ties them together. The build functions put hidden dialogs on the root, fill a component's
 * widgets record with handles and tie buttons to its methods. installDailyMenu() drives them: it
 * creates each system's object inactive, builds its widgets, hands over main menu widgets and
 * callbacks, and activates the objects together at the end. After that DailyMenu keeps the red
 * dots current, opens the bank and runs the name editor, whose result goes to the player data, the
 * ranking and the profile.
 */
#include "game/daily/daily_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_input.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/daily/daily_content.h"
#include "game/daily/daily_mission.h"
#include "game/daily/daily_reward.h"
#include "game/daily/lucky_spin.h"
#include "game/daily/online_bonus.h"
#include "game/daily/profile.h"
#include "game/daily/rank_panel.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/daily_sprite_names.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

using hud::onClick;

// The conversion is spelled out because a string_view does not turn into a std::string by itself.
std::string sprite(std::string_view s) { return std::string(s); }

/// A full-screen dialog: the dimmer, hidden, with a card of `size` at its centre.
ui::Panel& dialog(ui::Widget& root, const std::string& name, ui::Vec2 size, ui::Widget** dimOut) {
  // The card is a child of the dimmer, so the dimmer handed back through dimOut is the one switch
  // for the whole dialog: owners keep it as their panel and show or hide that. The card is
  // returned for adding content. dimOut is written without a check and must not be null.
  ui::Panel& dim = hud::dimmer(root, name);
  dim.setVisible(false);
  ui::Panel& card = hud::card(dim, name + "Card", size);
  card.place({0.5f, 0.5f}, {0, 0}, size);
  ui::Tween& pop = card.addTween(ui::TweenProperty::Scale);
  // Grows the card from 80 to 100 percent in 0.3 seconds; OutBack runs a little past full size
  // before settling.
  pop.setScales({0.8f, 0.8f}, {1, 1});
  pop.duration = 0.3f;
  pop.realTime = true;
  pop.easing = ui::Ease::OutBack;
  *dimOut = &dim;
  return card;
}

ui::Button& closeButton(ui::Widget& card, const std::string& name) {
  // The caller ties the returned button to its own hide method. The offset of 20 right and 20 up
  // makes it overhang the card's corner.
  ui::Button& b = hud::button(card, name, "", {90, 90}, hud::kRed, sprite(sprites::kClose));
  b.place({1, 0}, {20, -20}, {90, 90});
  return b;
}

ui::Label& title(ui::Widget& card, const std::string& name, const std::string& text) {
  ui::Label& l = hud::label(card, name, text, 48, hud::kOrange, true);
  l.place({0.5f, 0}, {0, 24}, {520, 70});
  return l;
}

/// The little box that opens before a reward shows.
ui::Widget& rewardBox(ui::Widget& parent, const std::string& name) {
  // The shake is started at once and loops between -12 and 12 at 0.15 seconds a sweep, while the
  // box itself stays hidden until its owner shows it.
  ui::Image& box = parent.add<ui::Image>(name, sprite(sprites::kStar));
  box.place({0.5f, 0.5f}, {0, 0}, {220, 220});
  ui::Tween& shake = box.addTween(ui::TweenProperty::Rotation);
  shake.setRotations(-12, 12);
  shake.duration = 0.15f;
  shake.loop = ui::TweenLoop::PingPong;
  shake.realTime = true;
  shake.restart();
  box.setVisible(false);
  return box;
}

// --- the daily calendar ----------------------------------------------------------------------

void buildCalendar(DailyRewardUI& ui_, ui::Widget& root, Engine& e) {
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "dailyPanel", {680, 900}, &dim);
  title(card, "dailyTitle", daily::text(e, "ZOR_dailytitle"));
  // The tap handlers get this weak handle instead of the component's address; the cell handler
  // below resolves it at each tap and does nothing when the component is gone.
  Ref<DailyRewardUI> r(&ui_);
  auto& w = ui_.widgets;
  w.panel = dim;
  for (int i = 0; i < kLoginDays; ++i) {
    // Four cells in the first row, three in the second, the last day wide.
    const int row = i < 4 ? 0 : 1;
    // Days 4 to 6 start again at column 0. Day 5 gives row 1, column 1, so x is 20 + 160 = 180 and
    // y is 120 + 250 = 370.
    const int col = i < 4 ? i : i - 4;
    // Day 6 starts at x 340 and ends at 640, inside the card's 680 and close to the first row's
    // right edge at 648.
    const float width = i == kLoginDays - 1 ? 300 : 148;
    const float x = row == 0 ? 20 + col * 160.0f : 20 + col * 160.0f;
    ui::Button& cell = hud::button(card, "loginDay" + std::to_string(i), "", {width, 230}, hud::kGrey);
    cell.place({0, 0}, {x, 120 + row * 250.0f}, {width, 230});
    // Written out because ClickItem() needs the day. i is captured by value, so each cell keeps
    // its own number after the loop has moved on.
    cell.onClick = [r, i] {
      if (DailyRewardUI* d = r.get()) d->ClickItem(i);
    };
    ui::Label& day = hud::label(cell, "loginDayLabel" + std::to_string(i), "", 26, hud::kWhite, true);
    day.place({0.5f, 0}, {0, 10}, {width - 10, 36});
    ui::Image& icon = cell.add<ui::Image>("loginIcon" + std::to_string(i));
    icon.place({0.5f, 0.5f}, {0, 4}, {100, 100});
    icon.preserveAspect = true;
    // Otherwise the picture could take taps meant for the cell beneath it.
    icon.setRaycastTarget(false);
    ui::Label& caption = hud::label(cell, "loginCaption" + std::to_string(i), "", 24, hud::kWhite, true);
    caption.place({0.5f, 1}, {0, -10}, {width - 10, 40});
    // Filled by position: cell, day label, caption, icon. The two labels have the same type, so
    // swapping them would still compile and put the texts in the wrong places.
    w.cells[i] = {&cell, &day, &caption, &icon};
  }
  // Spans 170 to 280 above the card's bottom edge. The video button below it spans 40 to 140, and
  // the lower row of cells ends 20 above this one.
  ui::Button& collect = hud::button(card, "dailyCollectButton", "Collect", {300, 110}, hud::kGreen,
                                    sprite(sprites::kCheck), hud::IconLayout::Left);
  collect.place({0.5f, 1}, {0, -170}, {300, 110});
  onClick(collect, r, &DailyRewardUI::CollectReward);
  w.collect = &collect;
  ui::Button& video = hud::button(card, "dailyVideoButton", "", {420, 100}, hud::kPurple, sprite(sprites::kVideo),
                                  hud::IconLayout::Left);
  video.place({0.5f, 1}, {0, -40}, {420, 100});
  onClick(video, r, &DailyRewardUI::CollectX2Reward);
  w.video = &video;
  onClick(closeButton(card, "dailyCloseButton"), r, &DailyRewardUI::HidePanel);
}

// --- the daily missions ----------------------------------------------------------------------

void buildMissions(DailyMissionUI& m, ui::Widget& root, Engine& e) {
  // The chest's reward and the offer to roll again are children of the card, so closing the dialog
  // takes them out of view too, while their own visible flags stay as they were.
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "missionsPanel", {680, 1040}, &dim);
  title(card, "missionsTitle", daily::text(e, "ZOR_missionstitle"));
  Ref<DailyMissionUI> ref(&m);
  auto& w = m.widgets;
  w.panel = dim;
  ui::Widget& list = card.add<ui::Widget>("missionList");
  list.place({0.5f, 0}, {0, 110}, {640, 700});
  w.missionList = &list;
  // Rows are 124 apart and 116 high, leaving 8 between them. Row 4 starts at 496 and ends at 612,
  // within the list's 700.
  for (int i = 0; i < kDailyMissionRows; ++i) {
    ui::Panel& row = list.add<ui::Panel>("missionRow" + std::to_string(i));
    row.place({0.5f, 0}, {0, i * 124.0f}, {630, 116});
    row.setColor(hud::kCreamDark);
    row.cornerRadius = 20;
    ui::Image& icon = row.add<ui::Image>("missionIcon" + std::to_string(i));
    icon.place({0, 0.5f}, {12, 0}, {96, 96});
    icon.preserveAspect = true;
    ui::Label& desc = hud::label(row, "missionText" + std::to_string(i), "", 28, hud::kInk);
    desc.place({0, 0}, {120, 12}, {290, 60});
    desc.style.hAlign = ui::HAlign::Left;
    ui::Image& coin = row.add<ui::Image>("missionCoin" + std::to_string(i), sprite(sprites::kCoin));
    coin.place({0, 0}, {120, 76}, {36, 36});
    ui::Label& reward = hud::label(row, "missionReward" + std::to_string(i), "", 28, hud::kOrange, true);
    reward.place({0, 0}, {164, 74}, {200, 40});
    reward.style.hAlign = ui::HAlign::Left;
    ui::Button& collect = hud::button(row, "missionCollect" + std::to_string(i), "", {200, 90}, hud::kGrey);
    collect.place({1, 0.5f}, {-14, 0}, {200, 90});
    // By position: icon, description, reward, button. The collect button gets no handler here; it
    // is handed over with the other handles.
    w.rows[i] = {&icon, &desc, &reward, &collect};
  }
  // The chest: progress towards 30 collected missions.
  ui::Image& barBack = card.add<ui::Image>("missionChestBarBack", sprite(sprites::kBarFrame));
  barBack.place({0, 1}, {30, -180}, {440, 56});
  ui::Image& bar = barBack.add<ui::Image>("missionChestBar", sprite(sprites::kBarFill));
  bar.stretch(6, 6, 6, 6);
  // Horizontal filling shows progress as a share of the picture's width, with no need to resize
  // the widget.
  bar.fillMethod = ui::FillMethod::Horizontal;
  w.chestBar = &bar;
  ui::Label& progress = hud::label(barBack, "missionChestProgress", "", 28, hud::kWhite, true);
  progress.stretch();
  w.chestProgress = &progress;
  ui::Button& chest = hud::button(card, "missionChestButton", "", {130, 130}, hud::kGrey, sprite(sprites::kStar));
  chest.place({1, 1}, {-30, -140}, {130, 130});
  onClick(chest, ref, &DailyMissionUI::OnOpenDailyMissionChestButton);
  w.chestButton = &chest;
  onClick(closeButton(card, "missionsCloseButton"), ref, &DailyMissionUI::Hide);

  // The chest's reward.
  ui::Panel& reward = hud::dimmer(card, "missionChestReward");
  reward.setVisible(false);
  ui::Panel& rewardCard = hud::card(reward, "missionChestRewardCard", {520, 420});
  rewardCard.place({0.5f, 0.5f}, {0, 0}, {520, 420});
  // This pop sits on the reward's dimmer, so dimmer and card grow together from 60 percent; in
  // dialog() only the card does.
  ui::Tween& pop = reward.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.4f;
  pop.realTime = true;
  ui::Label& rewardText = hud::label(rewardCard, "missionChestRewardText", "", 44, hud::kOrange, true);
  rewardText.place({0.5f, 0}, {0, 60}, {480, 90});
  // The two buttons are 200 wide and stand 120 either side of the centre, which leaves 40 between
  // them.
  ui::Button& claim = hud::button(rewardCard, "missionChestClaim", "OK", {200, 100}, hud::kGreen);
  claim.place({0.5f, 1}, {-120, -40}, {200, 100});
  onClick(claim, ref, &DailyMissionUI::OnClaimButton);
  ui::Button& claim2 = hud::button(rewardCard, "missionChestClaimX2", "x2", {200, 100}, hud::kPurple,
                                   sprite(sprites::kVideo), hud::IconLayout::Left);
  claim2.place({0.5f, 1}, {120, -40}, {200, 100});
  onClick(claim2, ref, &DailyMissionUI::OnClaimX2Button);
  w.rewardPanel = &reward;
  w.rewardText = &rewardText;
  w.chestBox = &rewardBox(card, "missionChestBox");

  // The one-time offer to roll the day again.
  ui::Panel& offer = hud::card(card, "missionResetOffer", {560, 360}, hud::kCream);
  offer.place({0.5f, 0}, {0, 260}, {560, 360});
  offer.setVisible(false);
  ui::Label& offerText = hud::label(offer, "missionResetText", daily::text(e, "ZOR_newmissions"), 40, hud::kInk);
  // The sentence comes from the language texts and may be longer than one line of 500, so it
  // wraps.
  offerText.style.wrap = true;
  offerText.place({0.5f, 0}, {0, 40}, {500, 120});
  ui::Button& watch = hud::button(offer, "missionResetWatch", "", {220, 100}, hud::kPurple, sprite(sprites::kVideo));
  watch.place({0.5f, 1}, {-120, -40}, {220, 100});
  onClick(watch, ref, &DailyMissionUI::OnWatchToResetDailyMissionButton);
  ui::Button& later = hud::button(offer, "missionResetLater", "", {220, 100}, hud::kGrey, sprite(sprites::kClose));
  later.place({0.5f, 1}, {120, -40}, {220, 100});
  onClick(later, ref, &DailyMissionUI::HideResetOffer);
  w.resetOffer = &offer;
}

// --- the bank ---------------------------------------------------------------------------------

BankDepositSlot::Widgets bankSlot(ui::Widget& card, int index, Engine& e) {
  // Builds the widgets of one slot and returns their handles. The buttons get their handlers in
  // installDailyMenu(), because the BankDepositSlot they act on is constructed from this very
  // result. index is 0 for the daily slot and 1 for the weekly one; it ends every widget name
  // here, which keeps the two sets apart.
  const std::string n = std::to_string(index);
  ui::Panel& slot = card.add<ui::Panel>("bankSlot" + n);
  // Slot 0 covers 120 to 540 and slot 1 covers 560 to 980 on a card 1040 high.
  slot.place({0.5f, 0}, {0, 120 + index * 440.0f}, {630, 420});
  slot.setColor(hud::kCreamDark);
  slot.cornerRadius = 24;
  BankDepositSlot::Widgets w;
  ui::Label& name = hud::label(slot, "bankSlotName" + n,
                               daily::text(e, index == 0 ? "ZOR_bankdaily" : "ZOR_bankweekly"), 36, hud::kOrange, true);
  name.place({0, 0}, {20, 10}, {300, 54});
  name.style.hAlign = ui::HAlign::Left;
  ui::Label& day = hud::label(slot, "bankDay" + n, "", 30, hud::kInk);
  day.place({1, 0}, {-20, 14}, {160, 46});
  w.day = &day;
  // The day and the week's total are shown for the weekly slot only. They are hidden rather than
  // left out, so both slots return a full set of handles.
  if (index == 0) day.setVisible(false);
  ui::Label& payout = hud::label(slot, "bankPayout" + n, "0", 44, hud::kGreen, true);
  payout.place({0, 0}, {20, 74}, {300, 60});
  payout.style.hAlign = ui::HAlign::Left;
  w.payout = &payout;
  ui::Label& total = hud::label(slot, "bankWeekTotal" + n, "", 26, hud::kInk);
  total.place({1, 0}, {-20, 80}, {250, 40});
  w.weekTotal = &total;
  if (index == 0) total.setVisible(false);
  ui::Label& deposit = hud::label(slot, "bankDepositLabel" + n, "", 30, hud::kInk);
  deposit.place({0, 0}, {20, 140}, {590, 44});
  deposit.style.hAlign = ui::HAlign::Left;
  w.deposit = &deposit;
  // Decrease, chosen amount and increase form one line: 20 to 110, 120 to 320 and 330 to 420.
  ui::Button& dec = hud::button(slot, "bankDecrease" + n, "-", {90, 90}, hud::kBlue);
  dec.place({0, 0}, {20, 200}, {90, 90});
  ui::Label& chosen = hud::label(slot, "bankChosen" + n, "0", 40, hud::kInk);
  chosen.place({0, 0}, {120, 210}, {200, 70});
  w.chosen = &chosen;
  ui::Button& inc = hud::button(slot, "bankIncrease" + n, "+", {90, 90}, hud::kBlue);
  inc.place({0, 0}, {330, 200}, {90, 90});
  ui::Button& send = hud::button(slot, "bankDeposit" + n, daily::text(e, "ZOR_deposit"), {280, 96}, hud::kGreen,
                                 sprite(sprites::kCoin), hud::IconLayout::Left);
  send.place({0, 1}, {20, -16}, {280, 96});
  ui::Button& take = hud::button(slot, "bankTake" + n, daily::text(e, "ZOR_take"), {280, 96}, hud::kGrey,
                                 sprite(sprites::kCoin), hud::IconLayout::Left);
  take.place({1, 1}, {-20, -16}, {280, 96});
  w.increase = &inc;
  w.decrease = &dec;
  w.send = &send;
  w.take = &take;
  return w;
}

// --- the wheel --------------------------------------------------------------------------------

void buildWheel(LuckySpinUI& spin, ui::Widget& root, Engine& e) {
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "wheelPanel", {680, 1040}, &dim);
  title(card, "wheelTitle", daily::text(e, "ZOR_wheeltitle"));
  Ref<LuckySpinUI> ref(&spin);
  auto& w = spin.widgets;
  w.panel = dim;
  // The lights and labels follow the prize list, while the disc is a finished picture. A change in
  // the number of prizes therefore needs a picture with as many segments.
  const auto& prizes = dailyContent().prizes;
  const int n = static_cast<int>(prizes.size());
  ui::Widget& holder = card.add<ui::Widget>("wheelHolder");
  holder.place({0.5f, 0}, {0, 150}, {500, 500});
  ui::Image& disc = holder.add<ui::Image>("wheel", "luckywheel");
  disc.stretch();
  w.wheel = &disc;
  for (int i = 0; i < n; ++i) {
    // The disc's picture has segment i centred i / n of a turn counter-clockwise from the top.
    const float a = 360.0f * static_cast<float>(i) / static_cast<float>(n) * kDeg2Rad;
    // Turns the angle into an offset from the disc's centre, with y growing downwards. With eight
    // prizes, segment 0 sits at (0, -170), straight above the centre, and segment 2, a quarter
    // turn on, at (-170, 0) to the left.
    const ui::Vec2 at{-std::sin(a) * 170.0f, -std::cos(a) * 170.0f};
    // Lights and labels are children of the disc, so they turn with it.
    ui::Image& light = disc.add<ui::Image>("wheelLight" + std::to_string(i), sprite(sprites::kCircle));
    light.place({0.5f, 0.5f}, at, {120, 120});
    light.setColor({1, 1, 0.6f, 0.55f});
    light.setVisible(false);
    // Added in prize order, so lights[i] belongs to prizes[i]. Building the same LuckySpinUI twice
    // would append a second set and break that.
    w.lights.emplace_back(&light);
    const int amount = prizes[i].amount;
    // Coins show their amount. Item prizes are stored as negative numbers that mean nothing to a
    // player, so kWheelProp, which is -3, shows as a question mark.
    ui::Label& label = hud::label(disc, "wheelPrize" + std::to_string(i),
                                  amount > 0 ? std::to_string(amount) : std::string("?"), 34, hud::kWhite, true);
    label.place({0.5f, 0.5f}, at, {140, 50});
    // The rotation is in degrees, 90 for segment 2 of 8, where the sine and cosine above needed
    // radians.
    label.setRotation(360.0f * static_cast<float>(i) / static_cast<float>(n));
  }
  ui::Image& pointerMark = holder.add<ui::Image>("wheelPointer", sprite(sprites::kArrow));
  // Turned about its middle so it stays over the top of the wheel.
  pointerMark.setAnchor({0.5f, 0});
  pointerMark.setPivot({0.5f, 0.5f});
  pointerMark.setPosition({0, 4});
  pointerMark.setSize({60, 60});
  pointerMark.setRotation(-90);
  ui::Label& every = hud::label(card, "wheelEveryDay", daily::text(e, "ZOR_dailylogingetfreespin"), 24, hud::kInk);
  every.place({0.5f, 1}, {0, -24}, {600, 40});
  ui::Label& spins = hud::label(card, "wheelSpinsLeft", "", 32, hud::kInk);
  spins.place({0.5f, 0}, {0, 664}, {600, 50});
  w.spinsLeft = &spins;
  ui::Button& spinButton = hud::button(card, "wheelSpinButton", "", {300, 110}, hud::kGreen);
  // The controls stand in two columns, 160 either side of the middle: the normal spin and the
  // video on the left, the free spin with its two labels on the right. At 300 wide they leave 20
  // between the columns.
  spinButton.place({0.5f, 0}, {-160, 720}, {300, 110});
  onClick(spinButton, ref, &LuckySpinUI::SpinNormal);
  w.spinButton = &spinButton;
  ui::Button& free = hud::button(card, "wheelFreeSpinButton", "", {300, 110}, hud::kGrey);
  free.place({0.5f, 0}, {160, 720}, {300, 110});
  onClick(free, ref, &LuckySpinUI::FreeSpinNow);
  w.freeSpinButton = &free;
  ui::Label& ready = hud::label(card, "wheelFreeReady", "", 28, hud::kInk);
  ready.place({0.5f, 0}, {160, 846}, {300, 40});
  w.readyLabel = &ready;
  ui::Label& time = hud::label(card, "wheelFreeTime", "", 28, hud::kInk);
  time.place({0.5f, 0}, {160, 890}, {300, 40});
  w.timeLabel = &time;
  ui::Button& video = hud::button(card, "wheelVideoButton", "", {300, 100}, hud::kPurple, sprite(sprites::kVideo),
                                  hud::IconLayout::Left);
  video.place({0.5f, 0}, {-160, 850}, {300, 100});
  onClick(video, ref, &LuckySpinUI::WatchVideoFreeSpin);
  w.videoButton = &video;
  onClick(closeButton(card, "wheelCloseButton"), ref, &LuckySpinUI::HidePanel);

  // Covers 640 to 1020 of the card's height, over the spin controls, and starts hidden.
  ui::Panel& prize = hud::card(card, "wheelPrizePanel", {480, 380});
  prize.place({0.5f, 1}, {0, -20}, {480, 380});
  prize.setVisible(false);
  ui::Tween& pop = prize.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.4f;
  pop.realTime = true;
  ui::Label& prizeTitle =
      hud::label(prize, "wheelPrizeTitle", daily::text(e, "ZOR_prizetitle"), 30, hud::kOrange, true);
  prizeTitle.place({0.5f, 0}, {0, 6}, {440, 40});
  ui::Widget& coins = prize.add<ui::Widget>("wheelPrizeCoins");
  // The coin group and the item group fill the same area, so showing both would draw one over the
  // other. The 120 left free at the bottom hold the OK button, which is 90 high and 24 from the
  // edge.
  coins.stretch(0, 0, 0, 120);
  ui::Image& coinPic = coins.add<ui::Image>("wheelPrizeCoin", sprite(sprites::kCoin));
  coinPic.place({0.5f, 0}, {0, 30}, {120, 120});
  ui::Label& coinText = hud::label(coins, "wheelPrizeCoinText", "", 48, hud::kOrange, true);
  coinText.place({0.5f, 0}, {0, 170}, {400, 70});
  ui::Widget& item = prize.add<ui::Widget>("wheelPrizeItem");
  item.stretch(0, 0, 0, 120);
  ui::Image& itemPic = item.add<ui::Image>("wheelPrizeItemPicture");
  itemPic.place({0.5f, 0}, {0, 30}, {180, 130});
  itemPic.preserveAspect = true;
  ui::Label& itemName = hud::label(item, "wheelPrizeItemName", "", 36, hud::kInk);
  itemName.place({0.5f, 0}, {0, 180}, {420, 60});
  ui::Button& ok = hud::button(prize, "wheelPrizeClose", "OK", {200, 90}, hud::kGreen);
  ok.place({0.5f, 1}, {0, -24}, {200, 90});
  onClick(ok, ref, &LuckySpinUI::HidePanelPrize);
  w.prizePanel = &prize;
  w.coinGroup = &coins;
  w.itemGroup = &item;
  w.coinText = &coinText;
  w.itemName = &itemName;
  w.itemPicture = &itemPic;
}

// --- the online bonus ---------------------------------------------------------------------------

void buildOnlineBonus(OnlineBonusUI& bonus, ui::Widget& root, ui::Button* button, Engine& e) {
  Ref<OnlineBonusUI> ref(&bonus);
  auto& w = bonus.widgets;
  w.button = button;
  // The button belongs to the main menu and may be null. The timer's handles then stay empty, and
  // the dialog is built all the same.
  if (button) {
    onClick(*button, ref, &OnlineBonusUI::OpenPanelOnlineBonus);
    ui::Panel& timer = button->add<ui::Panel>("onlineBonusTimer");
    // Anchored to the button's bottom edge and moved down by its own height, so it hangs right
    // below the button.
    timer.place({0.5f, 1}, {0, 44}, {130, 44});
    timer.setColor(hud::kInk);
    timer.cornerRadius = 16;
    timer.setRaycastTarget(false);
    ui::Label& time = hud::label(timer, "onlineBonusTime", "", 26, hud::kWhite);
    time.stretch();
    w.timerPanel = &timer;
    w.timerLabel = &time;
  }
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "onlineBonusPanel", {560, 520}, &dim);
  title(card, "onlineBonusTitle", daily::text(e, "ZOR_onlinebonustitle"));
  w.bonusPanel = dim;
  w.box = &rewardBox(card, "onlineBonusBox");
  ui::Widget& reward = card.add<ui::Widget>("onlineBonusReward");
  // The top 100 stay free for the title, which spans 24 to 94.
  reward.stretch(0, 100, 0, 0);
  ui::Tween& pop = reward.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.4f;
  pop.realTime = true;
  ui::Label& text = hud::label(reward, "onlineBonusText", "", 44, hud::kOrange, true);
  text.place({0.5f, 0}, {0, 60}, {500, 80});
  ui::Button& take = hud::button(reward, "onlineBonusTake", "OK", {200, 100}, hud::kGreen);
  take.place({0.5f, 1}, {-120, -40}, {200, 100});
  onClick(take, ref, &OnlineBonusUI::TakeReward);
  ui::Button& take2 = hud::button(reward, "onlineBonusTakeX2", "x2", {200, 100}, hud::kPurple, sprite(sprites::kVideo),
                                  hud::IconLayout::Left);
  take2.place({0.5f, 1}, {120, -40}, {200, 100});
  onClick(take2, ref, &OnlineBonusUI::TakeRewardx2);
  w.reward = &reward;
  w.rewardText = &text;
}

// --- profile and ranking ----------------------------------------------------------------------

UserInfoItem::Widgets profileItem(ui::Widget& grid, int id, bool frame) {
  // Makes one square of the avatar or the frame grid. The same id can occur in both, so the prefix
  // keeps the names apart: id 3 gives profileAvatar3 or profileFrame3.
  const std::string n = (frame ? "profileFrame" : "profileAvatar") + std::to_string(id);
  ui::Button& b = hud::button(grid, n, "", {130, 130}, hud::kCream);
  ui::Image& pic = b.add<ui::Image>(n + "Picture");
  pic.stretch(10, 10, 10, 10);
  // Picture and lock both ignore taps, so the whole square acts as one button.
  pic.setRaycastTarget(false);
  ui::Image& lock = b.add<ui::Image>(n + "Lock", sprite(sprites::kLock));
  lock.place({1, 1}, {-4, -4}, {50, 50});
  lock.setRaycastTarget(false);
  // By position: button, picture, lock. The last two have the same type, so only the order tells
  // them apart.
  return {&b, &pic, &lock};
}

// Builds the profile dialog and the name editor. Taps on tabs, claim, save and purchase go to
// UpdateUserInfo, while closing and everything about the name go to DailyMenu, hence the two weak
// handles.
void buildProfile(UpdateUserInfo& p, DailyMenu& menu, ui::Widget& root, Engine& e) {
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "profilePanel", {680, 1040}, &dim);
  Ref<UpdateUserInfo> ref(&p);
  Ref<DailyMenu> m(&menu);
  auto& w = p.widgets;
  w.panel = dim;
  ui::Image& avatar = card.add<ui::Image>("profileAvatarPreview");
  avatar.place({0, 0}, {30, 30}, {180, 180});
  w.avatarPreview = &avatar;
  ui::Image& frame = avatar.add<ui::Image>("profileFramePreview");
  // Negative margins make the frame 14 larger than the avatar on each side, 208 across around a
  // picture of 180.
  frame.stretch(-14, -14, -14, -14);
  w.framePreview = &frame;
  ui::Image& servicePicture = card.add<ui::Image>("profileServicePicture");
  // Overlaps the avatar's lower right corner: it spans 156 to 228, where the avatar ends at 210.
  servicePicture.place({0, 0}, {156, 156}, {72, 72});
  servicePicture.setRaycastTarget(false);
  servicePicture.setVisible(false);
  w.servicePicture = &servicePicture;
  ui::Label& name = hud::label(card, "profileName", "", 40, hud::kInk);
  name.place({0, 0}, {230, 40}, {380, 60});
  name.style.hAlign = ui::HAlign::Left;
  w.nameLabel = &name;
  ui::Button& edit = hud::button(card, "nameEditButton", "✎", {80, 80}, hud::kBlue);
  edit.place({0, 0}, {540, 110}, {80, 80});
  onClick(edit, m, &DailyMenu::ShowEditNamePanel);
  ui::Label& mission = hud::label(card, "profileMission", "", 28, hud::kInk);
  mission.place({0, 0}, {230, 100}, {300, 80});
  mission.style.hAlign = ui::HAlign::Left;
  mission.style.wrap = true;
  w.missionText = &mission;
  ui::Image& coin = card.add<ui::Image>("profileCoin", sprite(sprites::kCoin));
  coin.place({0, 0}, {230, 186}, {36, 36});
  w.coinIcon = &coin;
  ui::Label& rankLine = hud::label(card, "profileRankLine", "", 26, hud::kRed);
  rankLine.place({0, 0}, {280, 186}, {300, 36});
  w.rankLine = &rankLine;
  ui::Button& avatarTab = hud::button(card, "profileAvatarTab", daily::text(e, "ZOR_avatars"), {300, 80}, hud::kOrange);
  avatarTab.place({0, 0}, {30, 240}, {300, 80});
  onClick(avatarTab, ref, &UpdateUserInfo::OnAvatarButton);
  ui::Button& frameTab = hud::button(card, "profileFrameTab", daily::text(e, "ZOR_frames"), {300, 80}, hud::kGrey);
  frameTab.place({1, 0}, {-30, 240}, {300, 80});
  onClick(frameTab, ref, &UpdateUserInfo::OnFrameButton);
  w.avatarTab = &avatarTab;
  w.frameTab = &frameTab;
  // One pass for the avatars and one for the frames. Both lists are laid out alike on the same
  // rectangle, so only one of them should be visible at a time.
  for (int k = 0; k < 2; ++k) {
    ui::ScrollView& scroll = card.add<ui::ScrollView>(k == 0 ? "profileAvatarList" : "profileFrameList");
    // The 340 at the top clear the tabs, which end at 320; the 180 at the bottom clear the
    // buttons, which reach up to 140.
    scroll.stretch(20, 340, 20, 180);
    ui::Grid& grid = scroll.content().add<ui::Grid>(k == 0 ? "profileAvatarGrid" : "profileFrameGrid");
    grid.setAnchor({0, 0});
    grid.setPivot({0, 0});
    grid.alignment = {0, 0};
    // Four cells of 156 make 624 before any spacing, within the 640 that the side margins leave on
    // the card.
    grid.maxPerLine = 4;
    grid.cellSize = {156, 150};
    // How many items there will be is not known here, so the grid takes its size from its cells.
    grid.fitContent = true;
    (k == 0 ? w.avatarPanel : w.framePanel) = &scroll;
    (k == 0 ? w.avatarGrid : w.frameGrid) = &grid;
  }
  // The component makes its squares through this function, so their look stays here with the rest
  // of the layout.
  w.makeItem = profileItem;
  ui::Button& collect = hud::button(card, "profileCollectButton", "", {280, 100}, hud::kGrey);
  collect.place({0, 1}, {30, -40}, {280, 100});
  onClick(collect, ref, &UpdateUserInfo::OnClaimButton);
  w.collectButton = &collect;
  ui::Button& save = hud::button(card, "profileSaveButton", daily::text(e, "ZOR_save"), {280, 100}, hud::kGreen,
                                 sprite(sprites::kCheck), hud::IconLayout::Left);
  save.place({1, 1}, {-30, -40}, {280, 100});
  onClick(save, ref, &UpdateUserInfo::OnSaveButton);
  // Closing goes through the menu, whose HideAvatarPanel() passes it on to the profile's Hide().
  onClick(closeButton(card, "profileCloseButton"), m, &DailyMenu::HideAvatarPanel);

  ui::Panel& alert = hud::card(card, "profileBuyAlert", {520, 360});
  alert.place({0.5f, 0.5f}, {0, 0}, {520, 360});
  alert.setVisible(false);
  ui::Label& question = hud::label(alert, "profileBuyText", daily::text(e, "ZOR_buyavatar"), 40, hud::kInk);
  question.place({0.5f, 0}, {0, 30}, {480, 60});
  ui::Label& price = hud::label(alert, "profileBuyPrice", "", 50, hud::kOrange, true);
  price.place({0.5f, 0}, {0, 110}, {300, 70});
  w.alertPrice = &price;
  ui::Button& yes = hud::button(alert, "profileBuyYes", "", {200, 100}, hud::kGreen, sprite(sprites::kCheck));
  yes.place({0.5f, 1}, {120, -30}, {200, 100});
  onClick(yes, ref, &UpdateUserInfo::OnBuyButton);
  ui::Button& no = hud::button(alert, "profileBuyNo", "", {200, 100}, hud::kRed, sprite(sprites::kClose));
  no.place({0.5f, 1}, {-120, -30}, {200, 100});
  onClick(no, ref, &UpdateUserInfo::HideAlertPanel);
  w.alertPanel = &alert;

  // The name editor.
  ui::Widget* nameDim = nullptr;
  // A dialog of its own on the root, created after the profile's, so it can lie above the profile
  // while that stays open.
  ui::Panel& nameCard = dialog(root, "namePanel", {600, 400}, &nameDim);
  title(nameCard, "nameTitle", daily::text(e, "ZOR_nametitle"));
  // The limit is given to the field itself; applyName() still passes the text through
  // cleanDisplayName() before storing it.
  ui::TextInput& input = nameCard.add<ui::TextInput>("nameInput", kMaxDisplayName);
  input.place({0.5f, 0}, {0, 120}, {520, 90});
  ui::Button& confirm = hud::button(nameCard, "nameConfirmButton", "OK", {240, 100}, hud::kGreen);
  confirm.place({0.5f, 1}, {0, -40}, {240, 100});
  onClick(confirm, m, &DailyMenu::OnEditNameButton);
  // Marks that confirming costs a video. ShowEditNamePanel() hides it while the free first change
  // is unused.
  ui::Image& videoIcon = confirm.add<ui::Image>("nameVideoIcon", sprite(sprites::kVideo));
  videoIcon.place({0, 0.5f}, {16, 0}, {60, 60});
  onClick(closeButton(nameCard, "nameCloseButton"), m, &DailyMenu::HideEditNamePanel);
  // The editor's handles go to the menu and not into the profile's widgets, since DailyMenu opens
  // the editor, reads the field and switches the icon.
  menu.namePanel = nameDim;
  menu.nameInput = &input;
  menu.videoIcon = &videoIcon;
}

// Makes one ranking row, for the scrolling list or for the player's own line below it. Only the
// size is set; the place comes from the grid or from the stretch in buildRank().
RankSlot::Widgets rankRow(ui::Widget& parent) {
  RankSlot::Widgets w;
  ui::Panel& row = parent.add<ui::Panel>("rankRow");
  row.setSize({620, 96});
  row.cornerRadius = 18;
  w.row = &row;
  // This kind of row has no separate background picture, so the handle stays empty and has to be
  // tested before use.
  w.background = nullptr;
  ui::Label& pos = hud::label(row, "rankPosition", "", 36, hud::kInk);
  pos.place({0, 0.5f}, {10, 0}, {70, 60});
  w.position = &pos;
  ui::Image& medal = row.add<ui::Image>("rankMedal", sprite(sprites::kStar));
  medal.place({0, 0.5f}, {74, 0}, {50, 50});
  w.medal = &medal;
  ui::Image& avatar = row.add<ui::Image>("rankAvatar");
  avatar.place({0, 0.5f}, {134, 0}, {78, 78});
  w.avatar = &avatar;
  ui::Image& frame = avatar.add<ui::Image>("rankFrame");
  frame.stretch(-6, -6, -6, -6);
  w.frame = &frame;
  ui::Label& name = hud::label(row, "rankName", "", 30, hud::kInk);
  name.place({0, 0.5f}, {226, 0}, {230, 60});
  name.style.hAlign = ui::HAlign::Left;
  w.name = &name;
  ui::Label& score = hud::label(row, "rankScore", "", 30, hud::kOrange, true);
  score.place({1, 0.5f}, {-16, 0}, {150, 60});
  w.score = &score;
  return w;
}

// Builds the hint for an empty ranking, the scrolling list and a holder for the player's own row.
// No rows are made here; the component gets them through makeRow.
void buildRank(RankPanel& rank, ui::Widget& root, Engine& e) {
  ui::Widget* dim = nullptr;
  ui::Panel& card = dialog(root, "rankPanel", {680, 1040}, &dim);
  title(card, "rankTitle", daily::text(e, "ZOR_ranktitle"));
  ui::Label& empty = hud::label(card, "rankEmpty", daily::text(e, "ZOR_rankempty"), 34, hud::kInk);
  empty.place({0.5f, 0}, {0, 200}, {560, 120});
  empty.style.wrap = true;
  rank.widgets.emptyHint = &empty;
  Ref<RankPanel> ref(&rank);
  auto& w = rank.widgets;
  w.panel = dim;
  ui::ScrollView& scroll = card.add<ui::ScrollView>("rankList");
  // The 150 kept free at the bottom hold the player's own row, which is 96 high and 30 from the
  // edge.
  scroll.stretch(20, 110, 20, 150);
  ui::Grid& grid = scroll.content().add<ui::Grid>("rankGrid");
  grid.setAnchor({0, 0});
  grid.setPivot({0, 0});
  grid.alignment = {0.5f, 0};
  grid.arrangement = ui::Grid::Arrangement::Vertical;
  // Rows are 96 high, so cells of 104 leave 8 between them.
  grid.cellSize = {630, 104};
  grid.fitContent = true;
  w.list = &grid;
  ui::Widget& own = card.add<ui::Widget>("rankOwnRow");
  own.place({0.5f, 1}, {0, -30}, {620, 96});
  w.ownRowHolder = &own;
  // One factory serves both parents and tells them apart by name: a row in the own-row holder is
  // stretched to fill it, a row in the grid is left to the grid. Renaming the holder without
  // changing the test here would lose the stretch with no error.
  w.makeRow = [](ui::Widget& parent) {
    RankSlot::Widgets r = rankRow(parent);
    if (parent.name() == "rankOwnRow")
      if (ui::Widget* row = r.row.get()) row->stretch();
    return r;
  };
  onClick(closeButton(card, "rankCloseButton"), ref, &RankPanel::Hide);
}

/// The row of the day's buttons between the title and the play button.
constexpr float kRowButton = 100;
// Slots are 108 apart for buttons of 100, leaving 8 between them. Slot 3 starts at 30 + 324 = 354;
// slot 5 starts at 570 and ends at 670.
ui::Vec2 rowSlot(int i) { return {30 + 108.0f * static_cast<float>(i), 396}; }

ui::Button& menuButton(ui::Widget& main, const char* name, const std::string& icon, Color face, ui::Vec2 at) {
  ui::Button& b = hud::button(main, name, "", {kRowButton, kRowButton}, face, icon);
  b.place({0, 0}, at, {kRowButton, kRowButton});
  return b;
}

/// A red dot on a button's corner, hidden.
ui::Widget& buttonDot(ui::Button& b, const std::string& name) {
  ui::Image& dot = b.add<ui::Image>(name, sprite(sprites::kCircle));
  dot.place({1, 0}, {4, -4}, {32, 32});
  dot.setColor(hud::kRed);
  // The dot lies over the button's corner and must not take the taps meant for the button.
  dot.setRaycastTarget(false);
  dot.setVisible(false);
  return dot;
}

}  // namespace

// --- the behaviour --------------------------------------------------------------------------------

void DailyMenu::onDestroy() {
  // The menu owns both slots. The tap handlers made in installDailyMenu() keep raw pointers to
  // them and test the menu's handle before using one.
  bank[0].reset();
  bank[1].reset();
}

// Works out the three red dots afresh on each call, so a reward taken in a panel clears its dot
// without the panel telling the menu. Without player data the dots keep their last state.
void DailyMenu::update() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  if (DailyRewardUI* r = dailyReward.get()) daily::show(dailyDot, r->pending());
  // Either a full chest count or one mission at kMissionReached lights the dot. The loop asks
  // about each mission in the catalogue, and |= never turns the flag back off.
  bool missionReady = player->ZOR_DailyMissionChestProgressCount() >= kDailyMissionChestCount;
  for (const DailyMission& m : dailyContent().dailyMissions)
    missionReady |= player->ZOR_GetMissionDone(m.dmType) == kMissionReached;
  daily::show(missionsDot, missionReady);
  daily::show(bankDot, player->ZOR_DailyDepositCanTake() || player->ZOR_WeekDepositCanTake());
}

// Swaps the main menu for the bank, then calls Shown() on the slots once the panel is visible. A
// slot is null when there was no player data at install time, hence the test.
void DailyMenu::ShowBank() {
  daily::show(bankPanel, true);
  daily::show(menuPanel, false);
  for (auto& slot : bank)
    if (slot) slot->Shown();
}

// Undoes both visibility changes of ShowBank(); without the second the player would be left with
// neither bank nor menu.
void DailyMenu::HideBank() {
  daily::show(bankPanel, false);
  daily::show(menuPanel, true);
}

bool DailyMenu::bankShown() const { return daily::shown(bankPanel); }

// The first visit ends the avatar hint: the flag is cleared in the player data and the dot on the
// profile button is hidden at once. The panel opens even without player data.
void DailyMenu::ShowAvatarPanel() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (UpdateUserInfo* p = profile.get()) p->Show();
  if (player && player->FirstTimeAvatarTutorial()) {
    player->setFirstTimeAvatarTutorial(false);
    daily::show(avatarHint, false);
  }
}

void DailyMenu::HideAvatarPanel() {
  if (UpdateUserInfo* p = profile.get()) p->Hide();
}

// Fills the field with the current name, so editing starts from it. The video picture shows once
// the free first change is used up, and also when there is no player data.
void DailyMenu::ShowEditNamePanel() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (ui::TextInput* in = nameInput.get(); in && player) in->setText(player->UserDisplayName());
  daily::show(videoIcon, !(player && player->FirstTimeChangeName()));
  daily::show(namePanel, true);
}

void DailyMenu::HideEditNamePanel() { daily::show(namePanel, false); }

// The first change is free: the flag is cleared, the name applied, and the method ends. Later
// changes leave applyName() to a rewarded video, so the name and the open editor stay as they are
// until the video is completed. With no ad service nothing changes.
void DailyMenu::OnEditNameButton() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  if (player->FirstTimeChangeName()) {
    player->setFirstTimeChangeName(false);
    applyName();
    return;
  }
  // The video can end after this method has returned and the menu is gone, so the callback checks
  // a weak handle. It carries no copy of the name: applyName() reads the field when it runs.
  Ref<DailyMenu> self(this);
  daily::rewardedVideo(engine(), [self] {
    if (DailyMenu* m = self.get()) m->applyName();
  });
}

// Shared end of the free and the video path. One cleaned string goes to the player data, the
// ranking and the profile, so the three agree. Without player data or the input field it returns
// before closing the editor.
void DailyMenu::applyName() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  ui::TextInput* in = nameInput.get();
  if (!player || !in) return;
  HideEditNamePanel();
  const std::string name = cleanDisplayName(in->text());
  player->setUserDisplayName(name);
  if (RankPanel* r = rank.get()) r->UpdatePlayerName(name);
  if (UpdateUserInfo* p = profile.get()) p->UpdatePlayerName(name);
}

// Creates the whole daily section and returns its menu component, which the DailyMenu object
// holds. root carries the dialogs and main the buttons; notify goes to the wheel and the online
// bonus. Call it when the main menu's own buttons exist, since three of them are looked up by
// name, and when player data is available, since the bank slots are made only then.
DailyMenu& installDailyMenu(Scene& scene, ui::Widget& root, ui::Widget& main, std::function<void(int)> notify) {
  GameObject& obj = scene.createObject("DailyMenu");
  auto& menu = obj.addComponent<DailyMenu>();
  Ref<DailyMenu> m(&menu);
  menu.menuPanel = &main;
  PlayerPersistentData* player = PlayerPersistentData::instance(scene.engine());

  // The buttons on the main menu: the day's systems on the left, the profile at the top.
  ui::Button& dailyB = menuButton(main, kDailyButton, sprite(sprites::kStar), hud::kOrange, rowSlot(0));
  ui::Button& missionsB = menuButton(main, kMissionsButton, sprite(sprites::kCheck), hud::kGreen, rowSlot(1));
  ui::Button& bankB = menuButton(main, kBankButton, sprite(sprites::kCoin), hud::kBlue, rowSlot(2));
  // The dots are created hidden; DailyMenu::update() decides about them from then on.
  menu.dailyDot = &buttonDot(dailyB, "dailyDot");
  menu.missionsDot = &buttonDot(missionsB, "missionsDot");
  menu.bankDot = &buttonDot(bankB, "bankDot");
  ui::Button& profileB = hud::button(main, kProfileButton, "", {120, 120}, hud::kCream);
  profileB.place({0, 0}, {30, 30}, {120, 120});
  ui::Image& profilePic = profileB.add<ui::Image>("profileButtonAvatar", "avatar0");
  profilePic.stretch(8, 8, 8, 8);
  profilePic.setRaycastTarget(false);
  ui::Image& profileFrame = profileB.add<ui::Image>("profileButtonFrame");
  profileFrame.stretch(-4, -4, -4, -4);
  profileFrame.setRaycastTarget(false);
  ui::Image& hint = profileB.add<ui::Image>("profileHint", sprite(sprites::kCircle));
  hint.place({1, 0}, {4, -4}, {34, 34});
  hint.setColor(hud::kRed);
  // Shown until the player first opens the profile. Without player data it stays hidden.
  hint.setVisible(player && player->FirstTimeAvatarTutorial());
  menu.avatarHint = &hint;
  ui::Label& profileName = hud::label(main, "profileButtonName", "", 28, hud::kCream, true);
  profileName.place({0, 0}, {160, 40}, {260, 44});
  profileName.style.hAlign = ui::HAlign::Left;
  ui::Button& rankB = hud::button(main, kRankButton, "", {90, 90}, hud::kPurple, sprite(sprites::kStar));
  rankB.place({0, 0}, {160, 90}, {90, 90});
  // The wheel's, the bonus's and the achievements' buttons wait in the menu with their dots;
  // they join the row.
  ui::Button* wheelB = main.findAs<ui::Button>(kWheelButton);
  ui::Button* bonusB = main.findAs<ui::Button>("onlineBonusButton");
  ui::Button* achievementsB = main.findAs<ui::Button>("achievementsButton");
  // Slots 0 to 2 are taken by the buttons above. The counter moves on only for a button that
  // exists, so a missing one leaves no gap: without the bonus button the achievements get slot 4
  // instead of 5.
  int slot = 3;
  for (ui::Button* b : {wheelB, bonusB, achievementsB}) {
    if (!b) continue;
    b->setVisible(true);
    b->place({0, 0}, rowSlot(slot++), {kRowButton, kRowButton});
    // The wheel's disc and the bonus's clock on their buttons.
    if (b == achievementsB) continue;
    // The picture is found by the button's name with _icon added; a button without such a child
    // keeps its look.
    if (auto* icon = b->findAs<ui::Image>(b->name() + "_icon"))
      icon->sprite = b == wheelB ? std::string(sprites::kLuckyWheel) : std::string("daily1");
  }

  // Calendar.
  GameObject& rewardObj = scene.createObject("DailyReward");
  // Made inactive before the component is added, so the component is not active while its handles
  // are still empty. The other systems below do the same, and the end of the function undoes it.
  rewardObj.setActive(false);
  auto& reward = rewardObj.addComponent<DailyRewardUI>();
  buildCalendar(reward, root, scene.engine());
  menu.dailyReward = &reward;
  Ref<DailyRewardUI> rr(&reward);
  onClick(dailyB, rr, &DailyRewardUI::OpenGift);

  // Missions.
  GameObject& missionObj = scene.createObject("DailyMission");
  missionObj.setActive(false);
  auto& missions = missionObj.addComponent<DailyMissionUI>();
  buildMissions(missions, root, scene.engine());
  menu.missions = &missions;
  Ref<DailyMissionUI> mr(&missions);
  onClick(missionsB, mr, &DailyMissionUI::Show);

  // Bank.
  ui::Widget* bankDim = nullptr;
  ui::Panel& bankCard = dialog(root, "bankPanel", {680, 1040}, &bankDim);
  title(bankCard, "bankTitle", daily::text(scene.engine(), "ZOR_banktitle"));
  menu.bankPanel = bankDim;
  onClick(closeButton(bankCard, "bankCloseButton"), m, &DailyMenu::HideBank);
  // A slot is constructed with the player data itself, so without a player there are no slots and
  // the dialog holds just its title and close button.
  if (player) {
    for (int i = 0; i < 2; ++i) {
      menu.bank[i] =
          std::make_unique<BankDepositSlot>(i == 0 ? BankDepositSlot::Type::Daily : BankDepositSlot::Type::Week,
                                            bankSlot(bankCard, i, scene.engine()), *player, scene.engine());
      BankDepositSlot* slot = menu.bank[i].get();
      // Ties a button to a method of the slot. The slot is a plain object owned by the menu, so
      // the handler tests the menu's weak handle before following the raw pointer. The pointer
      // holds only as long as bank[i] is not replaced.
      auto wire = [m, slot](const Ref<ui::Button>& b, void (BankDepositSlot::*op)()) {
        if (ui::Button* button = b.get())
          button->onClick = [m, slot, op] {
            if (m) (slot->*op)();
          };
      };
      wire(slot->widgets().increase, &BankDepositSlot::OnIncreaseButton);
      wire(slot->widgets().decrease, &BankDepositSlot::OnDegreaseButton);
      wire(slot->widgets().send, &BankDepositSlot::OnSendButton);
      wire(slot->widgets().take, &BankDepositSlot::OnTakeButton);
    }
  }
  onClick(bankB, m, &DailyMenu::ShowBank);

  // Wheel.
  GameObject& wheelObj = scene.createObject("LuckySpin");
  wheelObj.setActive(false);
  wheelObj.addComponent<AudioSource>();
  auto& wheel = wheelObj.addComponent<LuckySpinUI>();
  buildWheel(wheel, root, scene.engine());
  wheel.widgets.menuPanel = &main;
  // Copied and not moved, because the online bonus needs the same callback below.
  wheel.notify = notify;
  // Far above the level, so the showcase never meets it.
  wheel.buildWheel(scene, {0, 5000, 0});
  menu.wheel = &wheel;
  // The main menu may have no wheel button; the wheel is built all the same.
  if (wheelB) onClick(*wheelB, Ref<LuckySpinUI>(&wheel), &LuckySpinUI::ShowPanel);

  // Online bonus.
  GameObject& bonusObj = scene.createObject("OnlineBonus");
  bonusObj.setActive(false);
  bonusObj.addComponent<AudioSource>();
  auto& bonus = bonusObj.addComponent<OnlineBonusUI>();
  buildOnlineBonus(bonus, root, bonusB, scene.engine());
  bonus.widgets.menuPanel = &main;
  bonus.notify = notify;
  menu.onlineBonus = &bonus;

  // Profile and ranking.
  GameObject& rankObj = scene.createObject("RankPanel");
  rankObj.setActive(false);
  auto& rank = rankObj.addComponent<RankPanel>();
  buildRank(rank, root, scene.engine());
  rank.widgets.menuPanel = &main;
  // The name, picture and frame on the main menu are handed to the ranking panel, not to the
  // profile. That is why applyName() and the save hook below both report to the ranking.
  rank.widgets.nameLabel = &profileName;
  rank.widgets.avatarButtonPicture = &profilePic;
  rank.widgets.framePicture = &profileFrame;
  menu.rank = &rank;
  onClick(rankB, Ref<RankPanel>(&rank), &RankPanel::Show);

  GameObject& profileObj = scene.createObject("UpdateUserInfo");
  profileObj.setActive(false);
  auto& profile = profileObj.addComponent<UpdateUserInfo>();
  buildProfile(profile, menu, root, scene.engine());
  profile.widgets.menuPanel = &main;
  Ref<RankPanel> rankRef(&rank);
  // Passes a saved avatar and frame on to the ranking, so the profile needs no handle to that
  // panel. The hook uses rankRef, so the ranking has to be created first.
  profile.onSaved = [rankRef](int avatar, int frame) {
    if (RankPanel* r = rankRef.get()) r->UpdateAvatar(avatar, frame);
  };
  menu.profile = &profile;
  // Goes through the menu and not straight to the profile's Show(), so that the first visit also
  // ends the avatar hint.
  onClick(profileB, m, &DailyMenu::ShowAvatarPanel);

  // The toast stays over every panel.
  if (ui::Widget* toast = root.find("toast")) toast->bringToFront();
  // Activated together once the handles and callbacks are set, so none of the systems becomes
  // active half connected. Further setup of these components belongs above this line.
  for (GameObject* o : {&rewardObj, &missionObj, &wheelObj, &bonusObj, &rankObj, &profileObj}) o->setActive(true);
  return menu;
}

}  // namespace rf
