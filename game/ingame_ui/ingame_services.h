#pragma once
// What the in-game screens ask of services outside the interface: the online game
// services, the local level leaderboards, the custom-map records and the in-game item
// list. Each sits behind an interface; the local providers below answer the way the
// screens expect when the service is not there (no sign-in, no boards, no maps, no list).
// The engine holds one IngameServices; the game's providers, and tests, swap one in.
//
//   IngameServices::of(engine).setBoards(&myBoards);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/base/game_types.h"

namespace rf {

class Engine;
class PropPlacer;
namespace ui {
class Widget;
}

/// Scores reported to the online leaderboards and the signed-in player's id.
class OnlineScores {
 public:
  virtual ~OnlineScores() = default;
  /// Sends the stored overall highest score.
  virtual void ReportScorePlayerHighest() = 0;
  /// Sends a level's best score to that level's board.
  virtual void ReportScorePlayerMapHighest(int levelID, int score) = 0;
  /// The signed-in player; empty when nobody is signed in.
  virtual std::string localUserID() const = 0;
};

/// Nobody is signed in: reports are counted and logged, and go nowhere.
class LocalOnlineScores : public OnlineScores {
 public:
  void ReportScorePlayerHighest() override;
  void ReportScorePlayerMapHighest(int levelID, int score) override;
  std::string localUserID() const override { return {}; }

  int highestReports = 0;
  int mapReports = 0;
  int lastMapLevel = -1, lastMapScore = 0;
};

/// One row of a level leaderboard.
struct BoardEntry {
  std::string userId;
  std::string userName;
  int64_t score = 0;
};

/// The local copies of the level leaderboards.
class LevelBoards {
 public:
  virtual ~LevelBoards() = default;
  /// The board of a level, best first; empty when there is none.
  virtual std::vector<BoardEntry> boardForLevel(int levelID) const = 0;
};

class LocalLevelBoards : public LevelBoards {
 public:
  std::vector<BoardEntry> boardForLevel(int) const override { return {}; }
};

/// The custom maps the player built: the one being played and its stored best score.
class CustomMaps {
 public:
  virtual ~CustomMaps() = default;
  /// The id of the map being played.
  virtual int currentMapId() const = 0;
  /// The best score of the first live record with that id; nothing without such a record.
  virtual std::optional<int64_t> bestScore(int mapId) const = 0;
  /// The best score shown while playing: the first record with that id even when it is
  /// marked deleted, since the map being played may have been deleted meanwhile.
  virtual std::optional<int64_t> shownBestScore(int mapId) const { return bestScore(mapId); }
  /// Stores a new best score on that record; answers false without one.
  virtual bool writeBestScore(int mapId, int64_t score) = 0;
  /// Puts the map's thumbnail into `frame` (replacing one put there before); false when
  /// the provider has none to show.
  virtual bool showThumbnail(int /*mapId*/, ui::Widget& /*frame*/) { return false; }
};

/// The local provider keeps no custom maps: no record, so no best score.
class LocalCustomMaps : public CustomMaps {
 public:
  int currentMapId() const override { return 0; }
  std::optional<int64_t> bestScore(int) const override { return std::nullopt; }
  bool writeBestScore(int, int64_t) override { return false; }
};

/// The in-game item list that opens from the choose buttons.
class InGameShop {
 public:
  virtual ~InGameShop() = default;
  /// Opens the list of a kind (for props, for one slot). Answers false when there is no
  /// list to show.
  virtual bool open(SHOP_TYPE type, PropPlacer* slot) = 0;
};

class LocalInGameShop : public InGameShop {
 public:
  bool open(SHOP_TYPE type, PropPlacer* slot) override;
  int requests = 0;
};

class IngameServices {
 public:
  IngameServices() = default;
  IngameServices(const IngameServices&) = delete;
  IngameServices& operator=(const IngameServices&) = delete;

  /// The engine's services, made with the local providers on first use.
  static IngameServices& of(Engine& engine);

  OnlineScores& scores() const { return *scores_; }
  LevelBoards& boards() const { return *boards_; }
  CustomMaps& maps() const { return *maps_; }
  InGameShop& shop() const { return *shop_; }

  /// Each must outlive its use; null restores the local provider.
  void setScores(OnlineScores* s) { scores_ = s ? s : &localScores; }
  void setBoards(LevelBoards* b) { boards_ = b ? b : &localBoards; }
  void setMaps(CustomMaps* m) { maps_ = m ? m : &localMaps; }
  void setShop(InGameShop* s) { shop_ = s ? s : &localShop; }

  LocalOnlineScores localScores;
  LocalLevelBoards localBoards;
  LocalCustomMaps localMaps;
  LocalInGameShop localShop;

 private:
  OnlineScores* scores_ = &localScores;
  LevelBoards* boards_ = &localBoards;
  CustomMaps* maps_ = &localMaps;
  InGameShop* shop_ = &localShop;
};

}  // namespace rf
