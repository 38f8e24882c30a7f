#pragma once
// Connects the game to the online game services: signs the player in, reports the best
// scores (one overall board, one per built-in level 0 to 38) and pulls each board's top
// scores into the local boards, where the results and ranking screens read them. The
// service knows no display names: every other player's row gets a generated name the first
// time it is stored and keeps it; the signed-in player's row takes "UserDisplayName".
// Board ids are settings ("keys": "leaderboardMain", "leaderboardLevel0" ...), with local
// ids when unset.
//
// The service's achievements are the AchievementName list. A successful sign-in completes
// WelcomeToTheWorld; an overall best reported to the service completes ScoreMaster and
// ScoreGod once it reaches their scores. Their ids are settings too ("achievement" + name).

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/game_services.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/services/local_boards.h"

namespace rf {

struct NameLists;
class PlayerPersistentData;
class Random;
class Settings;

enum class AchievementName {
  WelcomeToTheWorld,
  TheTrueGamer,
  SaveTheWorld,
  ReachingForTheStar,
  ExtremelyLucky,
  ToInfinityAndBeyond,
  TheRealGameBegins,
  ScoreMaster,
  ScoreGod,
  Hero,
  Millionaire,
  Billionaire,
  HeroHere,
  ExcellentDismount,
};
inline constexpr int kAchievementNameCount = 14;
const char* achievementNameText(AchievementName name);

/// The overall best that completes an achievement once reported.
struct ScoreAchievement {
  AchievementName name;
  int64_t score;
};
inline constexpr ScoreAchievement kScoreAchievements[] = {{AchievementName::ScoreMaster, 10000},
                                                          {AchievementName::ScoreGod, 50000}};

class GameServicesBridge : public OnlineScores, public LevelBoards {
 public:
  /// Every argument must outlive the bridge.
  GameServicesBridge(GameServicesProvider& provider, PlayerPersistentData& player, LocalBoards& boards, Random& random,
                     const Settings& settings);

  /// Silent sign-in; on success the overall and level best scores are reported.
  void SignInPlayGame();
  bool isLoadSucess() const { return isLoadSucess_; }

  void ReportScorePlayerHighest() override;
  void ReportScoreMapHighest();
  /// Reports one level's best and refreshes that level's local board; nothing for a level
  /// without a board.
  void ReportScorePlayerMapHighest(int levelID, int score) override;
  std::string localUserID() const override { return localUserID_; }

  /// Pulls the overall board into its local copy.
  void CreatListPlayerInRank();
  void CreatListPlayerInRankMap(int level);

  std::vector<BoardEntry> boardForLevel(int levelID) const override;

  /// The service's id of an achievement: the settings' "keys" member "achievement" + its
  /// name ("achievementScoreGod"), or a local id when unset.
  std::string GetAchievementKey(AchievementName name) const;
  /// Reports an achievement complete to the service, once a run; a provider without
  /// achievements says so in one log line for the run. A failed report is tried again on
  /// the next call.
  void AchievementComplete(AchievementName name);

  /// The lists generated names come from (the built-in ones until set); must outlive the
  /// bridge.
  void setNameLists(const NameLists* lists) { names_ = lists; }

  /// Raised after a level's local board changed (the results screen redraws its ranking).
  std::function<void(int level)> onLevelBoardChanged;

  const std::string& mainBoardId() const { return mainBoard_; }
  const std::string& levelBoardId(int level) const { return levelBoards_[level]; }

 private:
  /// Merges loaded entries into the overall board (level < 0) or a level board.
  void merge(const std::vector<ScoreEntry>& entries, int level);

  GameServicesProvider& provider_;
  PlayerPersistentData& player_;
  LocalBoards& boards_;
  Random& random_;
  const NameLists* names_ = nullptr;
  std::string mainBoard_;
  std::vector<std::string> levelBoards_;
  const Settings& settings_;
  std::string localUserID_;
  bool isLoadSucess_ = false;
  std::set<AchievementName> unlocked_;
  bool saidNoAchievements_ = false;
};

}  // namespace rf
