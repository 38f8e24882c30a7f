#pragma once
// The results screen. Shown on POSTGAME with the seven totals of the dismount, it records
// the best score, reports scores, works out the coins, counts the categories and the coins
// up, pays the coins, may show an interstitial after a visible countdown, and then offers
// double coins, replay (by video when the level is not owned), unlocking the level and
// the way back. It also announces a completed unlock mission and shows the level board.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/base/score.h"
#include "game/ingame_ui/hud_notices.h"
#include "game/ingame_ui/results_panel.h"

namespace rf {

class Doll;
class GameController;
class Level;

class EndgameUIController : public Behaviour {
 public:
  /// Called by the HUD on POSTGAME, right after it enabled the panel.
  void show(int64_t totalscore, int64_t damagescore, int64_t airscore, int64_t flipscore, int64_t bonescore,
            int64_t vehiclescore, int64_t dismemberscore);

  /// The HUD shows the panel: takes the level and doll, picks the normal or editor caption
  /// and draws the local board of the level.
  void onPanelEnabled();
  /// The HUD hides the panel: the board's rows go.
  void onPanelDisabled();

  // Buttons.
  void X2Coin();
  void WatchAdTryOnceMore();
  void UnlockLevel();
  void OnCloseButton();
  /// Replay: restarts through the game controller.
  void replay();
  /// Back to the level list (the map list for a custom map).
  void toLevels();
  /// Custom maps: back to the map being edited.
  void backToMap();

  void GetMapQuestItem(const std::string& itemName, bool map, const std::string& itemSpriteName, int coinAmount);
  void UpdateRankLevel(int levelID);

  // --- widgets ---
  ResultsPanel panel;
  /// The coin counter and the advertisement notices, shared with the HUD.
  HudNotices notices;

  // --- settings ---
  CoinRule coinRule;
  /// Seconds of count-up per label.
  float timeRun = 0.18f;

  // --- run-time state ---
  SequenceHandle cRunAnimated;
  int coinEarnedAmount = 0;
  /// This dismount set a new best score.
  bool bestScore = false;
  Ref<Doll> currentDoll;
  Ref<Level> currentLevel;
  std::vector<Ref<ui::Widget>> mapQuestItemList;
  std::vector<Ref<ui::Widget>> rankList;
  Ref<ui::Widget> myRankSlot;

  /// How often the count-up has paid, and what (for tests and the screen's own checks).
  int paidCount() const { return paidCount_; }
  /// The end buttons have been laid out after this show.
  bool endButtonsShown() const { return endButtonsShown_; }

 private:
  Sequence countUp(std::vector<Ref<ui::Label>> labels, std::vector<int64_t> targets, int coinsToPay, bool editor);
  Sequence adCountdown();
  Sequence CheckShow();
  /// EDITOR mode: stores the score on the map's record when it beats it.
  bool isBestScore(int64_t score);
  void startEndButtons();
  void setCoinCounter(bool shown);
  void setHudLabel(bool ads, bool shown, const std::string& text = {});
  int levelID() const;
  bool editorMode() const;
  GameController* gc() const;
  std::string text(const char* key) const;
  void GetMyRank(int position, const std::string& countryCode, const std::string& playerName, int64_t score,
                 int avatarId, int avatarFrameId);
  void GetRankSlot(int position, const std::string& countryCode, const std::string& playerName, int64_t score,
                   int avatarId, int avatarFrameId);

  int paidCount_ = 0;
  bool endButtonsShown_ = false;
  int rowSerial_ = 0;
};

}  // namespace rf
