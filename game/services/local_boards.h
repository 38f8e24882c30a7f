#pragma once
// The local copies of the online leaderboards: "/BestScoreMainBoard.json" for the overall
// board and "/Map<k+1>Board.json" for level k (0 to 38), each a JSON list of rows sorted by
// score, best first. Rows are only added or updated: writing a row replaces the one with
// the same player id or appends it, then sorts and rewrites the whole file.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/json_list.h"

namespace rf {

class DataFolder;

/// One cached row.
struct UserInfoLevel {
  std::string userId;
  std::string username;
  int32_t score = 0;
  /// 1 once the row was given a name; from then on the stored name stays.
  int32_t updateName = 0;

  static constexpr auto jsonFields() {
    return std::tuple{jsonField("userId", &UserInfoLevel::userId), jsonField("username", &UserInfoLevel::username),
                      jsonField("score", &UserInfoLevel::score), jsonField("updateName", &UserInfoLevel::updateName)};
  }
};

class LocalBoards {
 public:
  static constexpr const char* kMainBoard = "/BestScoreMainBoard.json";
  /// Levels 0 to 38 have a board; later levels have none.
  static constexpr int kLevelBoards = 39;

  /// `folder` must outlive the boards.
  explicit LocalBoards(DataFolder& folder) : folder_(folder) {}

  /// "Map1Board.json" for level 0 ... "Map39Board.json" for level 38; empty beyond.
  static std::string NameBoardMap(int level);

  std::vector<UserInfoLevel> GetBestScoreMainBoard() const;
  /// The rows of "/" + fileName (empty when missing or damaged).
  std::vector<UserInfoLevel> GetBestScoreMap(const std::string& fileName) const;
  /// The rows of the overall board (level < 0) or of a level's board; `readable` is false
  /// when the file was there but could not be understood (it was moved aside).
  std::vector<UserInfoLevel> readBoard(int level, bool* readable) const;
  /// Answers false when the file could not be read (moved aside) or written.
  bool WriteHighestScoreMainBoard(const UserInfoLevel& row);
  bool WriteHighestScoreMap(const UserInfoLevel& row, int level);

 private:
  bool write(const std::string& name, const UserInfoLevel& row);

  DataFolder& folder_;
};

}  // namespace rf
