#pragma once
// One achievement: a cumulative counter with tiers, each a threshold and a coin reward the
// player collects by hand. Its progress lives in the store under `achiePref` as the text
// "amount:state:rewardsTaken" (default "0:0:0"); each part is written by rewriting the
// whole text with the other two as stored. The catalogue's pool holds every achievement
// and offers the lookups by id (game_flow_data.h).
//
// Stored text is outside input: a text that is not three numbers, or names a state that
// does not exist, reads as the default (one log line per text), and the tier index it
// names is bounded by the tiers there are, so a later update with fewer tiers never reads
// past them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Engine;
class PlayerPersistentData;

class GameAchievement {
 public:
  /// The three parts of the stored text.
  struct Progress {
    int64_t amount = 0;
    int state = 0;
    int rewardsTaken = 0;
    bool operator==(const Progress&) const = default;
  };
  /// Three decimal numbers joined by ':' with a state of 0 to 2 and no negative part;
  /// nothing otherwise.
  static std::optional<Progress> parseProgress(std::string_view text);
  static std::string formatProgress(const Progress& p);

  virtual ~GameAchievement() = default;

  // --- content ----------------------------------------------------------------------------

  /// Not shown; names the achievement in logs.
  std::string achieName;
  /// Which counter it follows; several achievements may share one id.
  int achieID = 0;
  /// Threshold of each tier, cumulative; at least maxRewardCount + 1 entries (a finished
  /// achievement shows the one at maxRewardCount).
  std::vector<int> achieAmount;
  /// Coins paid for each tier, as many entries as achieAmount.
  std::vector<int> achieReward;
  /// The store key of its progress.
  std::string achiePref;
  /// Number of tiers.
  int maxRewardCount = 0;
  /// Copy of the stored state, refreshed by the catalogue every frame.
  int achieState = 0;
  /// The engine whose player record keeps the progress; nullptr: the thread's current one.
  Engine* engine = nullptr;

  // --- stored progress --------------------------------------------------------------------

  Progress progress() const;
  int64_t currentPlayingAmount() const { return progress().amount; }
  void setCurrentPlayingAmount(int64_t amount);
  /// 0 below the current tier, 1 tier reached with its reward waiting, 2 all tiers taken.
  virtual int CurrentState() const { return progress().state; }
  void setCurrentState(int state);
  /// Tiers already paid (also the index of the current tier), at most maxRewardCount.
  virtual int RewardCount() const;
  void setRewardCount(int count);

  // --- operations -------------------------------------------------------------------------

  /// Adds `amount` (a negative one counts as 0: the counter never falls) unless all tiers
  /// are taken; a reached tier sets state 1 and asks the pool for the notice, every time.
  virtual void UpdateAchievement(int64_t amount);
  /// The amount reaches the current tier's threshold.
  virtual bool CheckAchievement() const;
  /// Pays the current tier, only in state 1 below the last tier, as one stored change
  /// with the next state: 2 after the last tier, else 1 when the amount already reaches
  /// the next threshold, 0 otherwise.
  virtual void TakeReward();
  bool IsMaxReward() const { return RewardCount() >= maxRewardCount; }

  /// The current tier's threshold and reward (the last configured one past the end; 0
  /// with none configured).
  int currentThreshold() const;
  int currentReward() const;
  /// The language text of its id's description ("Test Description" for an unknown id).
  std::string achieDesc() const;
  /// achieDesc with "{0}" replaced by the current threshold.
  std::string detailDesc() const;
  /// The description key of an id, or empty for an id that has none.
  static std::string_view descriptionKey(int id);

 private:
  PlayerPersistentData* record() const;
  void write(const Progress& p);

  /// The last unreadable text logged, so a text read every frame is logged once.
  mutable std::optional<std::string> reportedText_;
};

/// Reads the achievement pool from a JSON file: {"Items": [{"achieName", "achieID",
/// "achieAmount", "achieReward", "achiePref", "maxRewardCount"}, ...]}. An entry that is
/// not sound (unknown or missing member, too few tiers, thresholds that do not rise, a
/// negative reward, a key used twice) is left out with one line in `errors` naming the
/// file and entry. A missing or unparsable file gives no achievements and one line.
std::vector<GameAchievement> loadAchievementFile(const std::filesystem::path& file, std::vector<std::string>& errors);

}  // namespace rf
