/*
 * Reads and writes the score boards as JSON list files in the data folder. No rows are kept in
 * memory: each read goes to the file, and each write loads the board, changes one row, sorts and
 * saves the whole list. Both public writers end in the same private write.
 */
#include "game/services/local_boards.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf {

std::string LocalBoards::NameBoardMap(int level) {
  if (level < 0 || level >= kLevelBoards) return {};
  return "Map" + std::to_string(level + 1) + "Board.json";
}

std::vector<UserInfoLevel> LocalBoards::GetBestScoreMainBoard() const {
  return readJsonListFile<UserInfoLevel>(folder_, kMainBoard).items;
}

std::vector<UserInfoLevel> LocalBoards::GetBestScoreMap(const std::string& fileName) const {
  return readJsonListFile<UserInfoLevel>(folder_, "/" + fileName).items;
}

std::vector<UserInfoLevel> LocalBoards::readBoard(int level, bool* readable) const {
  const std::string name = level < 0 ? std::string(kMainBoard) : "/" + NameBoardMap(level);
  JsonListResult<UserInfoLevel> file = readJsonListFile<UserInfoLevel>(folder_, name);
  // A missing file counts as readable: that board is just empty so far, while a damaged one has
  // lost rows.
  if (readable) *readable = file.status == JsonListStatus::Ok || file.status == JsonListStatus::Missing;
  return std::move(file.items);
}

bool LocalBoards::WriteHighestScoreMainBoard(const UserInfoLevel& row) { return write(kMainBoard, row); }

bool LocalBoards::WriteHighestScoreMap(const UserInfoLevel& row, int level) {
  const std::string name = NameBoardMap(level);
  // The test comes before the slash is added, since afterwards the name would no longer be empty.
  if (name.empty()) {
    log::error("boards: level {} has no board", level);
    return false;
  }
  return write("/" + name, row);
}

bool LocalBoards::write(const std::string& name, const UserInfoLevel& row) {
  JsonListResult<UserInfoLevel> file = readJsonListFile<UserInfoLevel>(folder_, name);
  // A damaged board was moved aside by the reader; nothing is written over its place
  // until the next merge starts a fresh one.
  if (file.status != JsonListStatus::Ok && file.status != JsonListStatus::Missing) return false;
  std::vector<UserInfoLevel>& rows = file.items;
  // Rows match by player id alone, and the new row wins even when its score is lower.
  auto it = std::find_if(rows.begin(), rows.end(), [&](const UserInfoLevel& r) { return r.userId == row.userId; });
  if (it != rows.end())
    *it = row;
  else
    rows.push_back(row);
  // Equal scores keep their order: a new player's 50 added to 50 and 30 lands second.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const UserInfoLevel& a, const UserInfoLevel& b) { return a.score > b.score; });
  return writeJsonListFile(folder_, name, rows);
}

}  // namespace rf
