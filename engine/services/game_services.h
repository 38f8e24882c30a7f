#pragma once
// The online game services behind the game: sign-in, score reports and the top scores of a
// leaderboard. Entries carry player ids and values only (no usable display names). Every
// answer comes through a callback, which a real provider may call later; the local one
// answers at once.
//
// LocalGameServices is the desktop's provider: one signed-in player ("local-player"), and
// for each board a handful of synthetic players with scores drawn once from the board's id,
// all kept in "/LocalGameServices.json" in the data folder, and the ids of the unlocked
// achievements in "/LocalGameServicesAchievements.json". The signed-in player's picture
// is drawn by the provider.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rf {

class DataFolder;

struct ScoreEntry {
  std::string userId;
  int64_t value = 0;
};

/// A signed-in player's picture: four bytes a pixel, rows top first.
struct UserPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class GameServicesProvider {
 public:
  using Done = std::function<void(bool)>;
  using Scores = std::function<void(std::vector<ScoreEntry>)>;

  virtual ~GameServicesProvider() = default;
  virtual std::string name() const = 0;
  virtual void authenticate(Done done) = 0;
  virtual bool signedIn() const = 0;
  /// Empty while nobody is signed in.
  virtual std::string localUserId() const = 0;
  virtual void reportScore(const std::string& boardId, int64_t score, Done done) = 0;
  /// The board's top scores, best first; empty when there are none or on failure.
  virtual void loadScores(const std::string& boardId, Scores done) = 0;
  /// The signed-in player's name as the service shows it; empty while nobody is signed in.
  virtual std::string localUserName() const { return {}; }
  /// The signed-in player's picture; false while there is none (a service may fetch it late).
  virtual bool userPicture(UserPicture& /*out*/) const { return false; }
  /// Whether the service keeps achievements at all.
  virtual bool hasAchievements() const { return false; }
  /// Reports an achievement complete (full progress) under the service's id for it; a
  /// service without achievements answers false.
  virtual void unlockAchievement(const std::string& /*achievementId*/, Done done) {
    if (done) done(false);
  }
};

class LocalGameServices : public GameServicesProvider {
 public:
  static constexpr const char* kFile = "/LocalGameServices.json";
  static constexpr const char* kAchievementsFile = "/LocalGameServicesAchievements.json";
  static constexpr const char* kLocalUser = "local-player";

  /// `folder` must outlive the provider; `syntheticPlayers` rows are made per board.
  explicit LocalGameServices(DataFolder& folder, int syntheticPlayers = 9);

  std::string name() const override { return "local"; }
  void authenticate(Done done) override;
  bool signedIn() const override { return signedIn_; }
  std::string localUserId() const override { return signedIn_ ? kLocalUser : ""; }
  std::string localUserName() const override { return signedIn_ ? "Local player" : ""; }
  /// A picture drawn for the signed-in player: a disc on a ring, 128 pixels a side.
  bool userPicture(UserPicture& out) const override;
  /// Whether the player has a picture (true unless a test says otherwise).
  void scriptPicture(bool available) { pictureAvailable_ = available; }
  void reportScore(const std::string& boardId, int64_t score, Done done) override;
  void loadScores(const std::string& boardId, Scores done) override;
  bool hasAchievements() const override { return true; }
  /// Fails while nobody is signed in; unlocking one twice is harmless.
  void unlockAchievement(const std::string& achievementId, Done done) override;
  /// The unlocked achievements' ids, as kept in the data folder.
  const std::set<std::string>& unlockedAchievements();

  /// The outcome of the next sign-ins (true: success), first in first out; unscripted
  /// ones succeed.
  void scriptSignIn(bool ok) { signIns_.push_back(ok); }
  int reports() const { return reports_; }

 private:
  std::map<std::string, int64_t>& board(const std::string& boardId);
  void save();

  DataFolder& folder_;
  int synthetic_;
  bool signedIn_ = false;
  bool loaded_ = false;
  bool pictureAvailable_ = true;
  std::deque<bool> signIns_;
  std::map<std::string, std::map<std::string, int64_t>> boards_;
  std::set<std::string> achievements_;
  bool achievementsLoaded_ = false;
  int reports_ = 0;
};

}  // namespace rf
