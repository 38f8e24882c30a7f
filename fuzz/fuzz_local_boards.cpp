// The local leaderboard files and the local game services' file: the first byte picks
// the file (the overall board, a level's board or "/LocalGameServices.json"), the rest is
// its content. A board that reads must take a new row and read back with it, best first;
// one that does not read is moved aside and left unwritten. The folder is emptied after
// every input.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/services/game_services.h"
#include "fuzz/fuzz_support.h"
#include "game/services/local_boards.h"

namespace {

void boards(rf::DataFolder& folder, int level, std::string_view content) {
  const std::string name =
      level < 0 ? std::string(rf::LocalBoards::kMainBoard) : "/" + rf::LocalBoards::NameBoardMap(level);
  folder.writeText(name, content);
  rf::LocalBoards local(folder);
  bool readable = false;
  std::vector<rf::UserInfoLevel> rows = local.readBoard(level, &readable);
  const std::vector<rf::UserInfoLevel> viaName =
      level < 0 ? local.GetBestScoreMainBoard() : local.GetBestScoreMap(rf::LocalBoards::NameBoardMap(level));
  // The first read moved a damaged file aside, so the second finds nothing.
  if (readable && viaName.size() != rows.size()) std::abort();
  if (!readable && (!rows.empty() || !viaName.empty())) std::abort();

  const rf::UserInfoLevel row{"fuzz-player", "Fuzz", 777, 1};
  const bool wrote = level < 0 ? local.WriteHighestScoreMainBoard(row) : local.WriteHighestScoreMap(row, level);
  if (!readable) return;
  if (!wrote) std::abort();
  bool again = false;
  std::vector<rf::UserInfoLevel> after = local.readBoard(level, &again);
  if (!again) std::abort();
  if (std::count_if(after.begin(), after.end(), [&](const auto& r) { return r.userId == row.userId; }) < 1)
    std::abort();
  if (!std::is_sorted(after.begin(), after.end(), [](const auto& a, const auto& b) { return a.score > b.score; }))
    std::abort();
}

void gameServices(rf::DataFolder& folder, std::string_view content, uint8_t how) {
  folder.writeText(rf::LocalGameServices::kFile, content);
  rf::LocalGameServices services(folder, 3);
  services.authenticate(nullptr);
  const std::string board = (how & 1) ? "leaderboard.main" : "leaderboard.level";
  std::vector<rf::ScoreEntry> before;
  services.loadScores(board, [&](std::vector<rf::ScoreEntry> e) { before = std::move(e); });
  if (!std::is_sorted(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.value > b.value; }))
    std::abort();
  bool reported = false;
  services.reportScore(board, 123456789, [&](bool ok) { reported = ok; });
  if (!reported) std::abort();
  // What was saved reads back in a fresh provider with the reported score on top.
  rf::LocalGameServices reread(folder, 3);
  reread.authenticate(nullptr);
  std::vector<rf::ScoreEntry> after;
  reread.loadScores(board, [&](std::vector<rf::ScoreEntry> e) { after = std::move(e); });
  if (after.empty() || after.front().value < 123456789) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  static const std::filesystem::path folderPath = rf::fuzz::tempFolder("boards");
  static rf::DataFolder folder(folderPath);
  if (size < 1) return 0;
  const uint8_t how = data[0];
  const std::string_view content = rf::fuzz::text(data + 1, size - 1);
  switch (how % 3) {
    case 0: boards(folder, -1, content); break;
    case 1: boards(folder, (how / 3) % rf::LocalBoards::kLevelBoards, content); break;
    default: gameServices(folder, content, how / 3); break;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folderPath, ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
