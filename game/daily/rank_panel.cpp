/*
 * Shows the ranking from the locally cached main board and keeps the player's name and avatar on
 * the menu up to date. Every showing discards the old rows and builds new ones from the cache,
 * then requests a newer board if the online service is loaded. While walking the board it also
 * finds the player by user id, fills a separate own row and, when allowed, records the place as
 * progress for the top-score frames, which the profile panel later evaluates.
 */
#include "game/daily/rank_panel.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/daily/profile.h"
#include "game/player/player_persistent_data.h"
#include "game/services/game_services_bridge.h"
#include "game/services/help.h"
#include "game/services/local_boards.h"

namespace rf {

namespace {

constexpr Color kTopPosition{209 / 255.0f, 26 / 255.0f, 20 / 255.0f, 1};
constexpr Color kOtherPosition{6 / 255.0f, 7 / 255.0f, 12 / 255.0f, 1};
// Indexed by position, so there must be one colour for each of the places that count as top in
// SetRankSlot.
constexpr Color kMedals[] = {{0.98f, 0.78f, 0.2f, 1}, {0.78f, 0.8f, 0.84f, 1}, {0.8f, 0.52f, 0.28f, 1}};

}  // namespace

void RankSlot::SetRankSlot(int position_, const std::string& /*country*/, const std::string& name_, int score_,
                           int avatar, int frame) {
  position = position_;
  name = name_;
  score = score_;
  // Positions count from 0, so 0 to 2 are the medal places; the label adds 1.
  const bool top = position >= 0 && position < 3;
  // The main board carries no country codes, so no row shows a country picture.
  if (ui::Image* bg = w_.background.get()) bg->setColor(top ? Color{1, 0.93f, 0.75f, 1} : Color{1, 1, 1, 0.85f});
  if (ui::Label* l = w_.position.get()) {
    l->setText(std::to_string(position + 1));
    l->setColor(top ? kTopPosition : kOtherPosition);
  }
  // A negative avatar id falls back to picture 0, whereas a negative frame id hides the frame.
  if (ui::Image* a = w_.avatar.get()) a->sprite = AvatarMissionController::avatarPicture(avatar < 0 ? 0 : avatar);
  if (ui::Image* f = w_.frame.get()) {
    f->sprite = AvatarMissionController::framePicture(frame);
    f->setVisible(frame >= 0);
  }
  daily::setText(w_.name, name);
  daily::setText(w_.score, std::to_string(score));
  if (ui::Image* m = w_.medal.get()) {
    m->setVisible(top);
    if (top) m->setColor(kMedals[position]);
  }
}

void RankPanel::start() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  // A name is made up only when none is stored, so one the player already has survives later
  // starts.
  if (player->UserDisplayName().empty()) {
    // The game's own name lists when they loaded, the built-in ones otherwise.
    Help* help = Help::instance(engine());
    const int type = engine().random().rangeInclusive(1, 3);
    player->setUserDisplayName(help ? help->GiveAName(type) : GiveAName(type, engine().random()));
  }
  UpdateAvatar(player->AvatarId(), player->AvatarFrameId());
  UpdatePlayerName(player->UserDisplayName());
}

void RankPanel::UpdateAvatar(int avatarId, int avatarFrameId) {
  if (ui::Image* a = widgets.avatarButtonPicture.get()) a->sprite = AvatarMissionController::avatarPicture(avatarId);
  if (ui::Image* f = widgets.framePicture.get()) {
    f->sprite = AvatarMissionController::framePicture(avatarFrameId);
    f->setVisible(avatarFrameId >= 0);
  }
}

void RankPanel::UpdatePlayerName(const std::string& name) { daily::setText(widgets.nameLabel, name); }

void RankPanel::Show() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  GameServicesBridge* services = engine().get<GameServicesBridge>();
  if (player) UpdatePlayerName(player->UserDisplayName());
  daily::show(widgets.panel, true);
  daily::show(widgets.menuPanel, false);
  // The list shows the board as cached now; the pull's answer is for the next showing.
  UpdateRankMainBoard();
  if (services && services->isLoadSucess()) services->CreatListPlayerInRank();
}

// The rows are destroyed on closing; Show builds them afresh.
void RankPanel::Hide() {
  clearRows();
  daily::show(widgets.panel, false);
  daily::show(widgets.menuPanel, true);
}

bool RankPanel::shown() const { return daily::shown(widgets.panel); }

// The widgets are destroyed before the slots are dropped, because the slots hold the references to
// them. The own row sits under another holder, so it needs its own step.
void RankPanel::clearRows() {
  for (auto& r : rows_)
    if (ui::Widget* w = r->widgets().row.get()) w->destroy();
  rows_.clear();
  if (own_)
    if (ui::Widget* w = own_->widgets().row.get()) w->destroy();
  own_.reset();
}

// The old rows go before the checks, so a missing player, board or list leaves the panel without
// rows rather than with outdated ones.
void RankPanel::UpdateRankMainBoard() {
  clearRows();
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  LocalBoards* boards = engine().get<LocalBoards>();
  ui::Widget* list = widgets.list.get();
  if (!player || !boards || !list || !widgets.makeRow) return;
  GameServicesBridge* services = engine().get<GameServicesBridge>();
  const std::string me = services ? services->localUserID() : std::string();
  const std::vector<UserInfoLevel> board = boards->GetBestScoreMainBoard();
  for (int i = 0; i < static_cast<int>(board.size()); ++i) {
    const UserInfoLevel& row = board[i];
    // Without a signed-in id nothing matches, so a row with an empty user id is not mistaken for
    // the player.
    const bool mine = !me.empty() && row.userId == me;
    // Once the own row exists, later rows with the same id do not replace it.
    if (mine && !own_) {
      if (ui::Widget* holder = widgets.ownRowHolder.get()) {
        own_ = std::make_unique<RankSlot>(widgets.makeRow(*holder));
        own_->SetRankSlot(i, "", "You", row.score, player->AvatarId(), player->AvatarFrameId());
      }
      // All three frames get the same place, counted from 1: index 1 stores 2. Which frame that
      // satisfies is decided by the exact comparison in UserInfoItem::SetItem.
      if (player->ZOR_AllowCheckRank())
        for (int frame : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird})
          player->ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, i + 1, frame);
    }
    // This must stay below the own-row step: index 20 is still compared with the player before the
    // loop ends, so someone in place 21 gets an own row without being listed.
    if (i >= kRankRows) break;
    auto slot = std::make_unique<RankSlot>(widgets.makeRow(*list));
    if (mine)
      slot->SetRankSlot(i, "", player->UserDisplayName(), row.score, player->AvatarId(), player->AvatarFrameId());
    else
      slot->SetRankSlot(i, "", row.username, row.score, 0, 0);
    // In the list the player appears under the display name, while the separate row says "You".
    // Other players are drawn with avatar 0 and frame 0.
    rows_.push_back(std::move(slot));
  }
  if (auto* g = dynamic_cast<ui::Grid*>(list)) g->reposition();
  daily::show(widgets.emptyHint, rows_.empty());
}

}  // namespace rf
