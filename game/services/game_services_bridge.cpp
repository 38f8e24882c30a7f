/*
 * Links the player's record, an online score provider and the boards stored locally. Scores and
 * achievements go out to the provider, and its answers arrive in callbacks. Loaded scores are
 * merged into the local boards, which boardForLevel() then reads. The callbacks capture `this`, so
 * the bridge must outlive each request still pending.
 */
#include "game/services/game_services_bridge.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/settings.h"
#include "game/player/player_persistent_data.h"
#include "game/services/help.h"

namespace rf {

const char* achievementNameText(AchievementName name) {
  // Indexed by the enum's value, so the order must follow AchievementName. The texts are also part
  // of the settings keys, so changing one changes which key is looked up.
  static constexpr const char* kNames[kAchievementNameCount] = {
      "WelcomeToTheWorld", "TheTrueGamer", "SaveTheWorld", "ReachingForTheStar", "ExtremelyLucky",
      "ToInfinityAndBeyond", "TheRealGameBegins", "ScoreMaster", "ScoreGod", "Hero",
      "Millionaire", "Billionaire", "HeroHere", "ExcellentDismount"};
  const int i = static_cast<int>(name);
  return i >= 0 && i < kAchievementNameCount ? kNames[i] : "?";
}

GameServicesBridge::GameServicesBridge(GameServicesProvider& provider, PlayerPersistentData& player,
                                       LocalBoards& boards, Random& random, const Settings& settings)
    : provider_(provider), player_(player), boards_(boards), random_(random), settings_(settings) {
  mainBoard_ = settings.key("leaderboardMain");
  if (mainBoard_.empty()) mainBoard_ = "local-main";
  // Each level board takes its id from its own key, "leaderboardLevel0" onwards, and falls back to
  // an id such as "local-level-0". The index in `levelBoards_` is the level.
  for (int k = 0; k < LocalBoards::kLevelBoards; ++k) {
    std::string id = settings.key("leaderboardLevel" + std::to_string(k));
    levelBoards_.push_back(id.empty() ? "local-level-" + std::to_string(k) : id);
  }
}

void GameServicesBridge::SignInPlayGame() {
  provider_.authenticate([this](bool ok) {
    isLoadSucess_ = ok;
    if (!ok) {
      log::info("game services: sign-in failed");
      return;
    }
    ReportScorePlayerHighest();
    ReportScoreMapHighest();
    log::info("game services: signed in");
    AchievementComplete(AchievementName::WelcomeToTheWorld);
  });
}

void GameServicesBridge::ReportScorePlayerHighest() {
  localUserID_ = provider_.localUserId();
  const int64_t best = player_.FA_HighestScore();
  // `best` is captured, so the achievements are judged by the score that was sent, even if the
  // record has risen since.
  provider_.reportScore(mainBoard_, best, [this, best](bool ok) {
    log::info("game services: {}", ok ? "reported score successfully" : "failed to report score");
    if (!ok) return;
    // Every threshold reached is reported, not just the highest; AchievementComplete() drops those
    // already unlocked.
    for (const ScoreAchievement& a : kScoreAchievements)
      if (best >= a.score) AchievementComplete(a.name);
  });
}

std::string GameServicesBridge::GetAchievementKey(AchievementName name) const {
  const std::string text = achievementNameText(name);
  // Hero, for example, is looked up as "achievementHero" and falls back to
  // "local-achievement-Hero".
  std::string id = settings_.key("achievement" + text);
  return id.empty() ? "local-achievement-" + text : id;
}

void GameServicesBridge::AchievementComplete(AchievementName name) {
  if (!provider_.hasAchievements()) {
    if (!saidNoAchievements_)
      log::info("game services: provider \"{}\" keeps no achievements; none are reported", provider_.name());
    saidNoAchievements_ = true;
    return;
  }
  if (unlocked_.count(name)) return;
  provider_.unlockAchievement(GetAchievementKey(name), [this, name](bool ok) {
    // Remembered only on success, so a failed unlock is tried again the next time the achievement
    // is reported.
    if (ok) unlocked_.insert(name);
    log::info("game services: {} achievement {}", ok ? "successfully unlocked" : "failed to unlock",
              achievementNameText(name));
  });
}

void GameServicesBridge::ReportScoreMapHighest() {
  // No callback is passed, so this bulk report does not reload any board.
  for (int level = 0; level < LocalBoards::kLevelBoards; ++level)
    provider_.reportScore(levelBoards_[level], player_.getBestScore(level), {});
}

void GameServicesBridge::ReportScorePlayerMapHighest(int levelID, int score) {
  if (levelID < 0 || levelID >= LocalBoards::kLevelBoards) return;
  provider_.reportScore(levelBoards_[levelID], score, [this, levelID](bool ok) {
    if (!ok) {
      log::info("game services: failed to report score");
      return;
    }
    // The board is reloaded only after the provider has accepted the score, so the load is not
    // requested ahead of the report.
    CreatListPlayerInRankMap(levelID);
    log::info("game services: reported score successfully");
  });
}

void GameServicesBridge::CreatListPlayerInRank() {
  provider_.loadScores(mainBoard_, [this](std::vector<ScoreEntry> entries) {
    if (entries.empty()) {
      log::info("game services: no score loaded");
      return;
    }
    // A level of -1 tells merge() to write to the main board.
    merge(entries, -1);
  });
}

void GameServicesBridge::CreatListPlayerInRankMap(int level) {
  if (level < 0 || level >= LocalBoards::kLevelBoards) return;
  provider_.loadScores(levelBoards_[level], [this, level](std::vector<ScoreEntry> entries) {
    if (entries.empty()) {
      log::info("game services: no score loaded for level {}", level);
      return;
    }
    merge(entries, level);
    // Runs once merge() has returned, also when it stopped early.
    if (onLevelBoardChanged) onLevelBoardChanged(level);
  });
}

// Matches each loaded entry to a local row by user id and writes it back with the new score. A
// negative level means the main board.
void GameServicesBridge::merge(const std::vector<ScoreEntry>& entries, int level) {
  bool readable = true;
  std::vector<UserInfoLevel> rows = boards_.readBoard(level, &readable);
  // Tells a board that could not be read from an empty one; an empty board is simply filled.
  if (!readable) {
    log::error("game services: the local board could not be read; nothing merged");
    return;
  }
  const std::string me = provider_.localUserId();
  // One spare record carries every entry without a row; the writer copies what it stores.
  UserInfoLevel spare;
  for (const ScoreEntry& e : entries) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const UserInfoLevel& r) { return r.userId == e.userId; });
    UserInfoLevel* row = &spare;
    if (it != rows.end()) {
      row = &*it;
      // The player's own row follows the current display name on each merge. Another row is given
      // a generated name only while `updateName` is not 1, so names already given stay the same
      // between merges.
      if (!me.empty() && e.userId == me)
        row->username = player_.UserDisplayName();
      else if (row->updateName != 1)
        row->username = GiveAName(random_.rangeInclusive(1, 3), random_, names_ ? *names_ : NameLists::builtIn());
    } else {
      spare.userId = e.userId;
      spare.username = GiveAName(random_.rangeInclusive(1, 3), random_, names_ ? *names_ : NameLists::builtIn());
    }
    // Keeps the low 32 bits of the value: 4294967301 becomes 5.
    row->score = static_cast<int32_t>(static_cast<uint32_t>(e.value));
    row->updateName = 1;
    const bool written =
        level < 0 ? boards_.WriteHighestScoreMainBoard(*row) : boards_.WriteHighestScoreMap(*row, level);
    // Stops at the first failed write; rows written before it stay written.
    if (!written) {
      log::error("game services: the local board could not be written; merge stopped");
      return;
    }
  }
  log::info("game services: score loaded");
}

std::vector<BoardEntry> GameServicesBridge::boardForLevel(int levelID) const {
  std::vector<BoardEntry> out;
  const std::string name = LocalBoards::NameBoardMap(levelID);
  // A level without a board name gives an empty list.
  if (name.empty()) return out;
  for (const UserInfoLevel& r : boards_.GetBestScoreMap(name)) out.push_back({r.userId, r.username, r.score});
  return out;
}

}  // namespace rf
