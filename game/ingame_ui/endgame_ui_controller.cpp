/*
 * Fills the results panel after a dismount, pays the coins and then offers the ways onward. show()
 * uses the level and doll that onPanelEnabled() picked up, settles the score and starts countUp().
 * That sequence pays at its end and leads to CheckShow(), directly or by way of an advertisement,
 * and only then do the buttons appear. coinEarnedAmount and bestScore are set in show() and read
 * again by the later steps. On a custom map the best score comes from the map store and no coins
 * are paid.
 */
#include "game/ingame_ui/endgame_ui_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/score.h"
#include "game/doll/doll.h"
#include "game/gameplay/dismount_results.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/ingame_ui/map_quest_item.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

// An empty Ref is skipped without a word, so the code below can address each part of the panel
// without checking that it exists.
void shown(const Ref<ui::Widget>& w, bool on) {
  if (ui::Widget* p = w.get()) p->setVisible(on);
}
template <class T>
void shown(const Ref<T>& w, bool on) {
  if (T* p = w.get()) p->setVisible(on);
}
void setText(const Ref<ui::Label>& l, std::string text) {
  if (ui::Label* p = l.get()) p->setText(std::move(text));
}
// Answers nullptr both for a missing widget and for one without tweens.
ui::Tween* firstTween(const Ref<ui::Widget>& w) {
  ui::Widget* p = w.get();
  return p && !p->tweens().empty() ? p->tweens().front().get() : nullptr;
}

}  // namespace

GameController* EndgameUIController::gc() const { return GameController::instance(); }

bool EndgameUIController::editorMode() const { return GameData::of(engine()).gameMode == GameMode::EDITOR; }

// 0 stands for "no level" and is also what show() and UpdateRankLevel() then work with.
int EndgameUIController::levelID() const {
  Level* level = currentLevel.get();
  return level ? level->levelID : 0;
}

// Without the catalogue the text is empty; setText() then clears the label, whereas setHudLabel()
// keeps its old words.
std::string EndgameUIController::text(const char* key) const {
  GameFlowData* data = GameFlowData::instance();
  return data ? data->text(key) : std::string();
}

void EndgameUIController::setCoinCounter(bool on) {
  if (ui::Widget* bar = notices.coinBar.get()) bar->setVisible(on);
}

// `ads` picks one of two labels, the advertisement's or the waiting one. An empty `t` leaves the
// words as they are, so setHudLabel(true, false) only hides the label.
void EndgameUIController::setHudLabel(bool ads, bool on, const std::string& t) {
  ui::Widget* w = (ads ? notices.labelAds : notices.labelWait).get();
  if (!w) return;
  if (ui::Label* l = (ads ? notices.labelAdsText : notices.labelWaitText).get(); l && !t.empty()) l->setText(t);
  w->setVisible(on);
}

// Level and doll are kept here for the rest of the results, so this has to run before show().
// Without a controller the earlier values stay.
void EndgameUIController::onPanelEnabled() {
  if (GameController* c = gc()) {
    currentLevel = c->currentLevel;
    currentDoll = c->currentDoll;
  }
  const bool editor = editorMode();
  shown(panel.labelEditor, editor);
  shown(panel.labelNormal, !editor);
  if (Level* level = currentLevel.get()) setText(panel.labelNormal, level->displayName());
  setText(panel.labelEditor, text("custommap"));
  UpdateRankLevel(levelID());
}

// Also used by UpdateRankLevel() to empty the board before it is drawn again. Rows that are gone
// already are passed over.
void EndgameUIController::onPanelDisabled() {
  for (auto& row : rankList)
    if (ui::Widget* w = row.get()) w->destroy();
  rankList.clear();
  if (ui::Widget* w = myRankSlot.get()) w->destroy();
  myRankSlot.reset();
}

void EndgameUIController::show(int64_t totalscore, int64_t damagescore, int64_t airscore, int64_t flipscore,
                               int64_t bonescore, int64_t vehiclescore, int64_t dismemberscore) {
  PlayerPersistentData* record = PlayerPersistentData::instance();
  IngameServices& services = IngameServices::of(engine());
  const bool editor = editorMode();
  const int id = levelID();
  // Stays false through the count-up and the advertisement; CheckShow() sets it as its last step.
  endButtonsShown_ = false;

  // 1. Nothing to press until the count-up is over.
  shown(panel.replayButton, false);
  shown(panel.tomenuButton, false);
  shown(panel.editMapButton, false);
  shown(panel.buttonAdsTryMore, false);
  shown(panel.unlockLevelButton, false);
  if (Level* level = currentLevel.get()) setText(panel.lbLevelPrice, std::to_string(level->price));
  shown(panel.x2Group, false);
  shown(panel.highScoreBonus, false);

  // 2-6. The best score (per custom map or per level), the overall highest, the frame
  // mission that counts reached scores, the coins by the coin rule and the rage hero's
  // coin mission.
  FinishedDismount finished;
  finished.levelID = id;
  Doll* doll = currentDoll.get();
  finished.dollId = doll ? doll->id : -1;
  finished.totalScore = totalscore;
  // isBestScore() also stores the score, so it must be asked once per dismount: a second call with
  // the same score would answer false.
  if (editor) finished.customMapBest = isBestScore(totalscore);
  const DismountSettlement settled = settleDismount(record, finished, engine().random(), coinRule);
  bestScore = settled.isBest;
  // A custom map pays no coins, so there is nothing to double either.
  coinEarnedAmount = editor ? 0 : settled.coins;
  if (settled.newHighest) services.scores().ReportScorePlayerHighest();
  if (bestScore && !editor && record) services.scores().ReportScorePlayerMapHighest(id, record->getBestScore(id));

  // The total and the stored best beside the breakdown.
  setText(panel.total, std::to_string(totalscore));
  // Read after the settlement and after isBestScore(), so the label shows what is stored by then.
  if (editor) {
    std::optional<int64_t> best = services.maps().shownBestScore(services.maps().currentMapId());
    setText(panel.bestScore, std::to_string(best.value_or(0)));
  } else {
    setText(panel.bestScore, std::to_string(record ? record->getBestScore(id) : 0));
  }

  // 7. Every value starts at "0"; the targets follow the same order.
  std::vector<Ref<ui::Label>> labels(panel.values.begin(), panel.values.end());
  // The coin label goes last, matching the last target. countUp() relies on that place when it
  // leaves the coins out for a custom map.
  labels.push_back(panel.coin);
  for (auto& l : labels) setText(l, "0");
  std::vector<int64_t> targets = {damagescore,  airscore,       flipscore,       bonescore,
                                  vehiclescore, dismemberscore, coinEarnedAmount};

  // 8. One show at a time.
  stopAllSequences();
  cRunAnimated = {};
  setCoinCounter(false);

  // 9. The count-up, which pays at its end.
  cRunAnimated = startSequence(countUp(std::move(labels), std::move(targets), editor ? 0 : coinEarnedAmount, editor));

  // 10. The level's thumbnail.
  // A custom map has no level sprite: its own thumbnail stands in the frame instead.
  if (ui::Image* img = panel.mapImg.get()) {
    img->sprite = "level" + std::to_string(id);
    ui::Widget* frame = img->parent();
    // Only a thumbnail that could be shown hides the level image; without one the image stays
    // visible.
    const bool custom = editor && frame && services.maps().showThumbnail(services.maps().currentMapId(), *frame);
    img->setVisible(!custom);
  }

  // 11. Video captions.
  setText(panel.tryOnceMore, text("ZOR_tryoncemore"));
  setText(panel.watchVideoTry, text("ZOR_watchvideo"));
  setText(panel.watchVideoEarn, text("ZOR_watchvideo"));

  // 12. A completed unlock mission is announced once.
  Level* level = currentLevel.get();
  if (level && record) {
    const UnlockMission& um = level->specialUnlock;
    // Nothing is marked here. OnCloseButton() writes the mark when the player closes the
    // announcement.
    if (um.shouldAnnounce(*record)) {
      shown(panel.mapQuest, true);
      setText(panel.missionName, level->GetMissionDesc(&um));
      level->ShowMissionReward(&um, [this](const MissionRewardItem& item) {
        GetMapQuestItem(item.itemName, item.map, item.itemSpriteName, item.coinAmount);
      });
    }
  }
}

// Only a strictly higher score counts: with 500 stored, 500 answers false and 501 is written. A
// map without a stored best answers false as well, and so does a failed write.
bool EndgameUIController::isBestScore(int64_t score) {
  CustomMaps& maps = IngameServices::of(engine()).maps();
  const int mapId = maps.currentMapId();
  std::optional<int64_t> best = maps.bestScore(mapId);
  if (!best || *best >= score) return false;
  return maps.writeBestScore(mapId, score);
}

// Counts the labels up one after another. The vectors are taken by value because the sequence
// outlives the call that started it and needs them after each wait.
Sequence EndgameUIController::countUp(std::vector<Ref<ui::Label>> labels, std::vector<int64_t> targets, int coinsToPay,
                                      bool editor) {
  size_t covered = labels.size();
  // On a custom map six of the seven labels are counted and the coins stay at "0".
  if (editor && covered > 0) {
    setText(labels.back(), "0");
    --covered;
  }
  for (size_t i = 0; i < covered; ++i) {
    const double target = static_cast<double>(targets[i]);
    float frame = engine().time().deltaTime();
    // A label started in a frame that ran no time still counts at the physics pace.
    if (frame <= 0) frame = engine().time().fixedDeltaTime();
    // The step is fixed once per label. With a frame of 0.02 s, a timeRun of 1 s and a target of
    // 1000 it is 20, so the label takes 50 physics steps; a larger target takes bigger steps, not
    // more of them.
    const double step = static_cast<double>(frame) * target / static_cast<double>(timeRun);
    double current = 0;
    do {
      // The inner bound stops at the target and the outer one keeps the value from falling. With a
      // step of 300 and a target of 1000 the label reads 300, 600, 900, 1000. A target of 0 writes
      // "0" and costs one physics step.
      current = std::max(current, std::min(current + step, target));
      setText(labels[i], std::to_string(static_cast<int64_t>(current)));
      co_await nextFixedStep();
    } while (current < target);
  }

  // The earnings are paid here and not in show(), so a count-up that is stopped early pays
  // nothing. paidCount_ rises for each count-up that gets this far, also when the amount is 0.
  if (PlayerPersistentData* record = PlayerPersistentData::instance()) record->addCoin(coinsToPay);
  ++paidCount_;

  AdMediationBridge* ads = engine().get<AdMediationBridge>();
  if (ads && ads->isReadyInter()) {
    co_await adCountdown();
  } else {
    startEndButtons();
    setCoinCounter(true);
    setHudLabel(false, false);
  }
}

// Counts 3, 2, 1 at one second each, then swaps the advertisement label for the waiting one and
// asks for the show.
Sequence EndgameUIController::adCountdown() {
  for (int n = 3; n >= 1; --n) {
    setHudLabel(true, true, "Ads show in " + std::to_string(n));
    co_await waitSeconds(1);
  }
  setHudLabel(true, false);
  setHudLabel(false, true);
  Ref<EndgameUIController> self(this);
  AdMediationBridge* ads = engine().get<AdMediationBridge>();
  // Exactly one of two paths should start the buttons: this callback when the advertisement was
  // shown, or the check at the end when it was not. The Ref covers a callback that comes after
  // this controller is gone.
  bool adShown = ads && ads->ShowInterAdsIron([self] {
    if (EndgameUIController* e = self.get()) {
      e->setCoinCounter(true);
      e->setHudLabel(false, false);
      e->startEndButtons();
    }
  });
  setCoinCounter(true);
  setHudLabel(false, false);
  // An advertisement that went away between the question and the show never closes:
  // the buttons must not wait for it.
  if (!adShown) startEndButtons();
}

// Started as a sequence of its own, so that a plain callback, which cannot wait, is able to start
// it too.
void EndgameUIController::startEndButtons() { startSequence(CheckShow()); }

Sequence EndgameUIController::CheckShow() {
  co_await waitSeconds(0.15);
  // The offer needs more than 100 coins: 100 hides it, 101 shows "+101". A custom map earns 0 and
  // so does not get it.
  if (coinEarnedAmount > 100) {
    setText(panel.moreCoin, "+" + std::to_string(coinEarnedAmount));
    shown(panel.x2Group, true);
    if (ui::Widget* b = panel.x2Button.get())
      if (!b->tweens().empty()) b->tweens().front()->restart();
  } else {
    shown(panel.x2Group, false);
  }
  if (bestScore) {
    shown(panel.highScoreBonus, true);
    if (ui::Tween* t = firstTween(panel.highScoreBonus)) t->restart();
  } else {
    // Stopped before hiding, so an animation left from an earlier result does not run on.
    if (ui::Tween* t = firstTween(panel.highScoreBonus)) t->stop();
    shown(panel.highScoreBonus, false);
  }
  co_await waitSeconds(0.1);
  shown(panel.tomenuButton, true);
  shown(panel.editMapButton, editorMode());
  const int id = levelID();
  PlayerPersistentData* record = PlayerPersistentData::instance();
  // A custom map is the player's own: replayed freely, never bought.
  const bool owned = editorMode() || (record && record->hasShopItem(itemKey(SHOP_TYPE::LEVEL, id), id));
  // Either the replay button shows, or the video and unlock buttons take its place. The same key
  // is bought in UnlockLevel().
  shown(panel.replayButton, owned);
  shown(panel.buttonAdsTryMore, !owned);
  shown(panel.unlockLevelButton, !owned);
  // Laid out after the visibility of the buttons is settled.
  if (ui::Grid* g = panel.grdButton.get()) g->reposition();
  endButtonsShown_ = true;
}

// Nothing is granted when asking; the coins come only in the reward callback. They are added to
// what countUp() has paid: with 150 earned and a factor of 1, another 150 are added. The offer is
// hidden afterwards so it is not taken twice.
void EndgameUIController::X2Coin() {
  if (auto* services = engine().get<TarnelBridge>()) services->LogEvent("watch_get_more_coin_end_game");
  AdMediationBridge* ads = engine().get<AdMediationBridge>();
  if (!ads) {
    log::error("results: no advertising bridge; no double coins");
    return;
  }
  Ref<EndgameUIController> self(this);
  bool asked = ads->ShowRewarAdsIron(
      [self] {
        EndgameUIController* e = self.get();
        PlayerPersistentData* record = PlayerPersistentData::instance();
        if (!e || !record) return;
        const int m = record->ZOR_RateRewardCoin(e->engine().random());
        record->addCoin(e->coinEarnedAmount * m);
        shown(e->panel.x2Group, false);
      },
      {});
  if (!asked) log::info("results: no rewarded video to show; no double coins");
}

// Grants one more run without unlocking the level. The callback holds nothing of this controller
// and looks the game controller up when the reward arrives.
void EndgameUIController::WatchAdTryOnceMore() {
  AdMediationBridge* ads = engine().get<AdMediationBridge>();
  if (!ads) {
    log::error("results: no advertising bridge; no replay by video");
    return;
  }
  bool asked = ads->ShowRewarAdsIron(
      [] {
        if (GameController* c = GameController::instance()) c->resetSimulate();
      },
      {});
  if (!asked) log::info("results: no rewarded video to show; no replay");
}

// A balance equal to the price is enough; a smaller one returns silently. If the purchase cannot
// be stored, the buttons stay as they were, so the player can try again.
void EndgameUIController::UnlockLevel() {
  PlayerPersistentData* record = PlayerPersistentData::instance();
  Level* level = currentLevel.get();
  if (!record || !level) return;
  if (record->Coin() < level->price) return;
  if (!record->buyItem(itemKey(SHOP_TYPE::LEVEL, level->levelID), level->price)) {
    log::error("results: unlocking level {} could not be stored", level->levelID);
    return;
  }
  shown(panel.replayButton, true);
  // Bought: the video replay and the unlock offer have nothing left to offer.
  shown(panel.buttonAdsTryMore, false);
  shown(panel.unlockLevelButton, false);
  if (ui::Grid* g = panel.grdButton.get()) g->reposition();
}

// Clears the announcement's items and then marks the mission as done. With the list empty, the
// names in GetMapQuestItem() start from 0 again.
void EndgameUIController::OnCloseButton() {
  for (auto& item : mapQuestItemList)
    if (ui::Widget* w = item.get()) w->destroy();
  mapQuestItemList.clear();
  shown(panel.mapQuest, false);
  PlayerPersistentData* record = PlayerPersistentData::instance();
  if (Level* level = currentLevel.get(); level && record) level->specialUnlock.setZOR_MissionDone(*record, 1);
}

void EndgameUIController::replay() {
  if (GameController* c = gc()) c->resetSimulate();
}

// Calls the controller's toLevels(), while this class's own toLevels() calls endGameToLevels();
// the two are not interchangeable.
void EndgameUIController::backToMap() {
  if (GameController* c = gc()) c->toLevels();
}

void EndgameUIController::toLevels() {
  if (GameController* c = gc()) c->endGameToLevels();
}

void EndgameUIController::GetMapQuestItem(const std::string& itemName, bool map, const std::string& itemSpriteName,
                                          int coinAmount) {
  ui::Grid* g = panel.grid.get();
  if (!g) return;
  MapQuestItem item = MapQuestItem::make(*g, "mapQuestItem" + std::to_string(mapQuestItemList.size()));
  item.SetItem(itemName, map ? 1 : 0, itemSpriteName, coinAmount);
  // Only the root widget is kept, which is enough for OnCloseButton() to remove the entry.
  mapQuestItemList.push_back(item.root);
  g->reposition();
}

// There is one such row at most: the old one is destroyed before the new one is made. The unnamed
// arguments are accepted but not used.
void EndgameUIController::GetMyRank(int position, const std::string&, const std::string& playerName, int64_t score, int,
                                    int) {
  ui::Widget* parent = panel.myRank.get();
  if (!parent) return;
  if (ui::Widget* old = myRankSlot.get()) old->destroy();
  ui::Widget& row = makeRankRow(*parent, "myRankSlot", position, playerName, score, true);
  row.stretch();
  myRankSlot = &row;
}

void EndgameUIController::GetRankSlot(int position, const std::string&, const std::string& playerName, int64_t score,
                                      int, int) {
  ui::Grid* parent = panel.parent.get();
  if (!parent) return;
  // The serial number is not reset with the list, so a new row does not share its name with one
  // from an earlier drawing.
  ui::Widget& row = makeRankRow(*parent, "rankSlot" + std::to_string(rowSerial_++), position, playerName, score, false);
  rankList.emplace_back(&row);
  parent->reposition();
}

void EndgameUIController::UpdateRankLevel(int id) {
  onPanelDisabled();  // a redraw replaces the rows
  IngameServices& services = IngameServices::of(engine());
  const std::vector<BoardEntry> board = services.boards().boardForLevel(id);
  const std::string me = services.scores().localUserID();
  PlayerPersistentData* record = PlayerPersistentData::instance();
  const int avatar = record ? record->AvatarId() : 0;
  const int frame = record ? record->AvatarFrameId() : -1;
  // A board file edited by hand may hold the player twice; the first (best) row counts.
  bool ownSeen = false;
  for (size_t index = 0; index < board.size(); ++index) {
    const BoardEntry& entry = board[index];
    // The check for an empty id keeps entries without a user id from being taken for the player.
    const bool own = !me.empty() && entry.userId == me;
    if (own && ownSeen) continue;
    ownSeen = ownSeen || own;
    if (own) GetMyRank(static_cast<int>(index), "", "You", entry.score, avatar, frame);
    // Positions 0 to 9 get a row in the list. The player's pinned row is made before this check,
    // so a player at position 10 still gets that one.
    if (index == 10) break;
    if (own) {
      GetRankSlot(static_cast<int>(index), "", record ? record->UserDisplayName() : entry.userName, entry.score, avatar,
                  frame);
    } else {
      GetRankSlot(static_cast<int>(index), "", entry.userName, entry.score, 0, 0);
    }
  }
  setText(panel.rankTitle, text("leaderboard"));
  // With neither a list row nor an own row the whole board is hidden.
  shown(panel.rankPanel, !rankList.empty() || myRankSlot);
}

}  // namespace rf
