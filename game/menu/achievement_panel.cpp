/*
 * Shows the achievements as a scrolling list in the menu, one row for each catalogue entry, with
 * its progress and a button to collect the reward. Installing the panel creates the frame and the
 * controller object, and the rows are built the first time the panel is shown. From then on the
 * catalogue's update event, or showing the panel again, refills the existing rows. A press on a
 * row's button goes to the catalogue to take the reward, then counts towards a player mission,
 * then updates that button. The rows and the controller are reached from button handlers by raw
 * pointer, so their lifetimes matter.
 */
#include "game/menu/achievement_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widgets.h"
#include "game/base/mission_types.h"
#include "game/base/score.h"
#include "game/gameplay/game_achievement.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/menu/menu_multilang.h"
#include "game/menu/menu_presentation.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

/// The picture of each counter, drawn over a disc of its colour.
struct Look {
  // A view that owns no text: it must refer to a constant that outlives the Look. SetItem makes a
  // string of it for the icon.
  std::string_view sprite;
  Color disc;
};
Look lookOf(int id) {
  switch (id) {
    case kAchieveCompleteDismount: return {sprites::kPlay, hud::kGreen};
    case kAchieveScorePoints: return {sprites::kStar, hud::kOrange};
    case kAchieveBreakBones: return {sprites::kBone, hud::kRed};
    case kAchieveDismemberParts: return {sprites::kClose, hud::kPurple};
    case kAchieveAirSeconds: return {sprites::kArrow, hud::kBlue};
    case kAchieveFlips: return {sprites::kRestart, hud::kBlue};
    case kAchieveBreakVehicleParts: return {sprites::kLightning, hud::kOrange};
    case kAchieveEarnCoins: return {sprites::kCoin, hud::kYellow};
    case kAchieveWatchVideos: return {sprites::kVideo, hud::kPurple};
    // An id without a case of its own still gets a picture, so a new counter shows up grey until
    // it is added here.
    default: return {sprites::kStarEmpty, hud::kGrey};
  }
}

/// The collect button's face by state: finished, waiting, running.
Color faceOf(int state) { return state == 2 ? hud::kGreen : state == 1 ? hud::kBlue : hud::kGrey; }

/// A bar of `full` length in `box` (which takes its size) with its fill at width 0, shown
/// `shownWidth` long: widths are measured at full length, and the box shrinks them.
ui::Image& progressBar(ui::Widget& box, const std::string& name, ui::Vec2 full, float shownWidth) {
  box.setSize(full);
  // With a shown width of 296, a fill set to half of the full length appears 148 long. Callers
  // therefore work in full-length units and need not know the size on the screen.
  box.setScale(shownWidth / full.x);
  ui::Image& frame = box.add<ui::Image>(name + "Frame");
  frame.stretch();
  frame.setColor({hud::kInk.r, hud::kInk.g, hud::kInk.b, 0.25f});
  frame.cornerRadius = full.y / 2;
  ui::Image& fill = box.add<ui::Image>(name);
  fill.setAnchor({0, 0.5f});
  // Anchor and pivot on the left edge make the fill grow to the right when its width is set.
  fill.setPivot({0, 0.5f});
  fill.setPosition({0, 0});
  fill.setSize({0, full.y});
  fill.setColor(hud::kGreen);
  fill.cornerRadius = full.y / 2;
  return fill;
}

std::string text(Engine& engine, const char* key) {
  const GameFlowData* data = GameFlowData::instance(engine);
  // Without game data the caption is empty, so callers need no check of their own.
  return data ? data->text(key) : std::string();
}

}  // namespace

// --- row ---------------------------------------------------------------------------------------

AchievementItem::AchievementItem(Widgets widgets, Engine& engine) : w_(std::move(widgets)), engine_(engine) {}

void AchievementItem::setButton(const std::string& caption, bool enabled, int state) {
  ui::Button* b = w_.button.get();
  if (!b) return;
  b->setText(caption);
  b->setInteractable(enabled);
  b->setColor(faceOf(state));
}

void AchievementItem::SetItem(const GameAchievement& gAchie) {
  id = gAchie.achieID;
  // The id in the name tells the rows' buttons apart, for example "achievementCollect3".
  if (ui::Button* b = w_.button.get()) b->setName("achievementCollect" + std::to_string(id));
  if (ui::Label* l = w_.description.get()) l->setText(gAchie.detailDesc());
  if (ui::Label* l = w_.prize.get()) l->setText(std::to_string(gAchie.currentReward()));
  const Look look = lookOf(id);
  if (ui::Image* icon = w_.icon.get()) {
    icon->sprite = std::string(look.sprite);
    // The icon is expected to be a direct child of its disc, as build() makes it; with another
    // parent, that widget would take the colour.
    if (ui::Widget* disc = icon->parent()) disc->setColor(look.disc);
  }
  const GameAchievement::Progress p = gAchie.progress();
  const int threshold = gAchie.currentThreshold();
  // State 1 is the one that enables the button. In the default state the caption is the count
  // itself, such as "30/50", and the button stays disabled.
  switch (p.state) {
    case 2: setButton(text(engine_, "completed"), false, 2); break;
    case 1: setButton(text(engine_, "collect"), true, 1); break;
    default: setButton(fmt::format("{}/{}", p.amount, threshold), false, 0); break;
  }
  // A threshold of 0 or less counts as full, which also avoids a division by zero. 30 of 50 gives
  // 0.6 of the bar, and 70 of 50 is held at 1 so the fill cannot leave its frame.
  const double share = threshold > 0 ? std::clamp(static_cast<double>(p.amount) / threshold, 0.0, 1.0) : 1.0;
  if (ui::Image* bar = w_.barFill.get())
    bar->setSize({static_cast<float>(award::roundHalfEven(share * kAchievementBarWidth)), bar->size().y});
  if (ui::Widget* row = w_.row.get()) row->setScale(1);
}

void AchievementItem::TakePrize() {
  GameFlowData* pool = GameFlowData::instance(engine_);
  if (!pool) return;
  // The reward is taken before the button is updated, because IsMaxReward and CheckAchievement
  // below have to answer for the state after it.
  pool->TakeAchievement(id);
  if (PlayerPersistentData* player = PlayerPersistentData::instance(engine_))
    player->ZOR_SetAMissionProgressCount(AvatarMissionType::CompleteAchievement, 1, kAvatarCompleteAchievement);
  if (pool->IsMaxReward(id))
    setButton(text(engine_, "completed"), false, 2);
  else if (ui::Button* b = w_.button.get())
    b->setInteractable(pool->CheckAchievement(id));
}

// --- panel -------------------------------------------------------------------------------------

MenuAchievements::MenuAchievements(Widgets widgets, Engine& engine) : w_(std::move(widgets)), engine_(engine) {
  // Without a catalogue nothing is subscribed, and the panel then refreshes just when it is shown.
  if (GameFlowData* pool = GameFlowData::instance(engine_)) {
    // A hidden panel skips the update and loses nothing by it, since ShowAchie refills the rows.
    updated_ = pool->OnAchievementsUpdated.subscribe([this] {
      if (shown()) UpdateAchie();
    });
    notified_ = pool->OnAchievementNotification.subscribe([this] {
      // The toast is looked up when the event fires, so it may be assigned after construction or
      // be missing altogether.
      if (ZOR_Notification* n = toast.get()) n->SetNotify(0);
    });
  }
}

MenuAchievements::~MenuAchievements() {
  // The widgets may outlive the panel by a frame; their presses must not reach it.
  for (const auto& row : rows_)
    if (ui::Button* b = row->widgets().button.get()) b->onClick = nullptr;
  if (ui::Button* b = w_.back.get()) b->onClick = nullptr;
}

bool MenuAchievements::shown() const {
  ui::Widget* p = w_.panel.get();
  // A panel that no longer exists counts as not shown.
  return p && p->visible();
}

void MenuAchievements::ShowAchie() {
  if (ui::Widget* m = w_.mainPanel.get()) m->setVisible(false);
  if (ui::Widget* p = w_.panel.get()) p->setVisible(true);
  // Rows are built once and then reused. If build() could not run, the list is still empty and the
  // next showing tries again.
  if (rows_.empty())
    build();
  else
    UpdateAchie();
  if (ui::ScrollView* s = w_.scroll.get()) {
    // Movement is stopped before the jump to the top, or what is left of an earlier swipe could
    // carry the list away again.
    s->stopMovement();
    s->setContentOffset({0, 0});
  }
}

void MenuAchievements::HideAchie() {
  if (ui::Widget* p = w_.panel.get()) p->setVisible(false);
  if (ui::Widget* m = w_.mainPanel.get()) m->setVisible(true);
}

void MenuAchievements::UpdateAchie() {
  GameFlowData* pool = GameFlowData::instance(engine_);
  if (!pool) return;
  // The shorter length bounds the loop, so neither list is read past its end if their sizes
  // differ.
  const size_t n = std::min(rows_.size(), pool->achievementPool.size());
  for (size_t i = 0; i < n; ++i)
    if (const auto& a = pool->achievementPool[i]) rows_[i]->SetItem(*a);
}

void MenuAchievements::build() {
  GameFlowData* pool = GameFlowData::instance(engine_);
  ui::Grid* grid = w_.grid.get();
  // Checked before anything is created, so a failure leaves no partly built list.
  if (!pool || !grid) {
    log::error("achievements: no catalogue or no list; the panel stays empty");
    return;
  }
  const auto& all = pool->achievementPool;
  const int completed = pool->CountComplete();
  const int total = static_cast<int>(all.size());
  // Multiplying by 100.0 first keeps the division in floating point: 3 of 9 gives 33.3 and shows
  // as 33, where whole numbers would give 0. An empty catalogue shows 0 percent.
  const int percent = total > 0 ? static_cast<int>(award::roundHalfEven(completed * 100.0 / total)) : 0;
  if (ui::Label* l = w_.statistics.get())
    l->setText(fmt::format("{}/{} ({}%) {}", completed, total, percent, pool->text("achievementsearned")));
  if (ui::Image* bar = w_.completionBar.get())
    bar->setSize({static_cast<float>(static_cast<int>(percent * kCompletionBarPerPercent)), bar->size().y});

  for (const auto& a : all) {
    if (!a) continue;
    AchievementItem::Widgets w;
    ui::Panel& row = grid->add<ui::Panel>("achievementRow");
    row.setSize({640, 150});
    row.setColor(hud::kCream);
    row.outlineWidth = 4;
    row.outlineColor = hud::kInk;
    row.cornerRadius = 22;
    w.row = &row;
    ui::Image& disc = row.add<ui::Image>("achievementDisc", std::string(sprites::kCircle));
    disc.place({0, 0.5f}, {18, 0}, {104, 104});
    ui::Image& icon = disc.add<ui::Image>("achievementIcon");
    icon.stretch(20, 20, 20, 20);
    icon.preserveAspect = true;
    w.icon = &icon;
    ui::Label& desc = hud::label(row, "achievementText", "", 28, hud::kInk);
    desc.place({0, 0}, {138, 14}, {320, 70});
    desc.style.hAlign = ui::HAlign::Left;
    desc.style.wrap = true;
    w.description = &desc;
    ui::Image& coin = row.add<ui::Image>("achievementCoin", std::string(sprites::kCoin));
    // The coin ends at 490 and the prize box starts at 496, so the left-aligned number follows
    // right after it.
    coin.place({1, 0}, {-150, 14}, {40, 40});
    ui::Label& prize = hud::label(row, "achievementPrize", "", 30, hud::kOrange, true);
    prize.place({1, 0}, {-14, 12}, {130, 44});
    prize.style.hAlign = ui::HAlign::Left;
    w.prize = &prize;
    // The bar leaves the button room.
    ui::Widget& barBox = row.add<ui::Widget>("achievementBarBox");
    barBox.setAnchor({0, 1});
    // The box is pinned by its bottom left corner, so scaling it down keeps that corner in place.
    // At 296 long the bar ends at 434, and the button starts at 640 - 14 - 180 = 446.
    barBox.setPivot({0, 1});
    barBox.setPosition({138, -20});
    w.barFill = &progressBar(barBox, "achievementBar", {kAchievementBarWidth, 26}, 296);
    ui::Button& collect = hud::button(row, "achievementCollect", "", {180, 76}, hud::kGrey);
    collect.place({1, 1}, {-14, -14}, {180, 76});
    w.button = &collect;
    auto item = std::make_unique<AchievementItem>(std::move(w), engine_);
    // The handler keeps a plain pointer to the row. The row lives on the heap, so its address
    // holds when the unique_ptr moves into rows_ and when rows_ grows.
    AchievementItem* raw = item.get();
    collect.onClick = [raw] { raw->TakePrize(); };
    raw->SetItem(*a);
    rows_.push_back(std::move(item));
  }
  // One layout pass after the loop places the rows together.
  grid->reposition();
}

// --- widgets -----------------------------------------------------------------------------------

std::unique_ptr<MenuAchievements> installAchievementsPanel(Engine& engine, ui::Widget& root, ui::Widget& mainPanel,
                                                           MenuMultilang& lang) {
  MenuAchievements::Widgets w;
  w.mainPanel = &mainPanel;
  ui::Panel& panel = hud::card(root, "achievementsPanel", {700, 1100}, hud::kCreamDark);
  panel.setAnchor({0, 0});
  panel.setPivot({0.5f, 0});
  panel.setPosition({360, 120});
  panel.setVisible(false);
  w.panel = &panel;
  ui::Label& title = hud::label(panel, "lbtitleachie", "", 52, hud::kOrange, true);
  title.place({0.5f, 0}, {0, 16}, {560, 76});
  // The title is handed to the language object instead of being given a text here.
  lang.lbtitleachie = &title;
  ui::Label& stats = hud::label(panel, "achievementsEarned", "", 30, hud::kInk);
  stats.place({0.5f, 0}, {0, 96}, {620, 44});
  w.statistics = &stats;
  ui::Widget& barBox = panel.add<ui::Widget>("achievementsBarBox");
  barBox.setAnchor({0.5f, 0});
  barBox.setPivot({0.5f, 0});
  barBox.setPosition({0, 146});
  // The length is chosen so that one percent is kCompletionBarPerPercent units of fill, shown on
  // the screen as 6 of the 600.
  w.completionBar = &progressBar(barBox, "achievementsBar", {100 * kCompletionBarPerPercent, 30}, 600);

  ui::ScrollView& scroll = panel.add<ui::ScrollView>("achievementsScroll");
  // The 150 kept free at the bottom holds the back button, 110 high and 20 above the edge, with 20
  // to spare. The 660 that remain in width take the 640 of a row with 10 on each side.
  scroll.stretch(20, 196, 20, 150);
  w.scroll = &scroll;
  ui::Grid& grid = scroll.content().add<ui::Grid>("achievementsGrid");
  grid.setAnchor({0, 0});
  grid.setPivot({0, 0});
  grid.setPosition({10, 0});
  grid.alignment = {0, 0};
  grid.arrangement = ui::Grid::Arrangement::Vertical;
  // Rows are 150 high, so a cell of 164 leaves 14 between them.
  grid.cellSize = {640, 164};
  grid.fitContent = true;
  w.grid = &grid;

  ui::Button& back = hud::button(panel, "achievementsBackButton", "", {120, 110}, hud::kBlue, std::string(sprites::kArrow));
  back.place({0, 1}, {30, -20}, {120, 110});
  if (ui::Widget* icon = back.find("achievementsBackButton_icon")) icon->setRotation(180);
  w.back = &back;

  auto out = std::make_unique<MenuAchievements>(std::move(w), engine);
  MenuAchievements* raw = out.get();
  // The pointer stays valid when the unique_ptr is returned, because the object itself does not
  // move. The caller must keep the result for as long as the menu needs it: destroying it clears
  // this handler, and the back button then does nothing.
  back.onClick = [raw] { raw->HideAchie(); };
  return out;
}

}  // namespace rf
