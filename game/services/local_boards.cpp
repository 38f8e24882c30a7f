#include "game/services/local_boards.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"

namespace rf {

namespace {

constexpr std::array kFemaleA = {"Alicia", "Amanda", "Amy",   "Angela", "Anna",    "Barbara", "Betty", "Brenda",
                                 "Carol",  "Claire", "Debra", "Diana",  "Donna",   "Elaine",  "Ellen", "Emily",
                                 "Grace",  "Helen",  "Irene", "Janet",  "Joan",    "Julia",   "Karen", "Laura",
                                 "Linda",  "Lisa",   "Maria", "Nancy",  "Pamela",  "Rachel",  "Rose",  "Ruth",
                                 "Sandra", "Sarah",  "Susan", "Teresa", "Valerie", "Wendy",   "Yvonne"};
constexpr std::array kFemaleB = {"Aaliyah", "Abby",  "Abigail", "Ada",     "Bella",  "Brooke", "Chloe", "Daisy",
                                 "Eden",    "Ella",  "Faith",   "Fiona",   "Gemma",  "Hazel",  "Ivy",   "Jade",
                                 "Kayla",   "Leah",  "Lily",    "Mabel",   "Maya",   "Nora",   "Olive", "Piper",
                                 "Quinn",   "Riley", "Ruby",    "Sadie",   "Stella", "Tessa",  "Uma",   "Violet",
                                 "Willa",   "Xena",  "Yasmin",  "Yolanda", "Yvonne"};
constexpr std::array kMale = {"Aaron",  "Adam",   "Alan",   "Albert",  "Brian",  "Carl",   "Colin",  "Daniel",
                              "David",  "Edgar",  "Edward", "Frank",   "George", "Harold", "Henry",  "Ian",
                              "Jack",   "James",  "Keith",  "Kevin",   "Larry",  "Louis",  "Martin", "Nathan",
                              "Oscar",  "Paul",   "Peter",  "Ralph",   "Roger",  "Samuel", "Scott",  "Thomas",
                              "Victor", "Walter", "Wayne",  "Willard", "Willis"};
constexpr std::array kSurnames = {"Abbott", "Adams",   "Adkins", "Baker", "Barnes", "Bell",   "Brooks",  "Carter",
                                  "Clark",  "Collins", "Cooper", "Davis", "Dixon",  "Ellis",  "Evans",   "Fisher",
                                  "Foster", "Gibson",  "Graham", "Hayes", "Hill",   "Hughes", "Jenkins", "Jordan",
                                  "Kelly",  "Lawson",  "Lewis",  "Marsh", "Miller", "Morgan", "Nash",    "Owens",
                                  "Parker", "Porter",  "Reed",   "Ross",  "Shaw",   "Stone",  "Turner",  "Walsh",
                                  "Ward",   "Watson",  "Wells",  "Wyatt", "Yates",  "York",   "Young"};

template <size_t N>
const char* pick(const std::array<const char*, N>& list, Random& random) {
  return list[static_cast<size_t>(random.range(0, static_cast<int>(N)))];
}

}  // namespace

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
  if (readable) *readable = file.status == JsonListStatus::Ok || file.status == JsonListStatus::Missing;
  return std::move(file.items);
}

bool LocalBoards::WriteHighestScoreMainBoard(const UserInfoLevel& row) { return write(kMainBoard, row); }

bool LocalBoards::WriteHighestScoreMap(const UserInfoLevel& row, int level) {
  const std::string name = NameBoardMap(level);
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
  auto it = std::find_if(rows.begin(), rows.end(), [&](const UserInfoLevel& r) { return r.userId == row.userId; });
  if (it != rows.end())
    *it = row;
  else
    rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const UserInfoLevel& a, const UserInfoLevel& b) { return a.score > b.score; });
  return writeJsonListFile(folder_, name, rows);
}

std::string GiveAName(int type, Random& random) {
  std::string full;
  switch (type) {
    case 1: full = std::string(pick(kFemaleA, random)) + " " + pick(kSurnames, random); break;
    case 2: full = std::string(pick(kFemaleB, random)) + " " + pick(kSurnames, random); break;
    case 3: full = std::string(pick(kMale, random)) + " " + pick(kSurnames, random); break;
    default: full = type < 1 ? "No Name" : std::string(pick(kMale, random)) + " " + pick(kSurnames, random); break;
  }
  if (random.rangeInclusive(1, 9) >= 8) return full;
  const size_t space = full.find(' ');
  return random.range(0, 2) == 0 ? full.substr(0, space) : full.substr(space + 1);
}

}  // namespace rf
