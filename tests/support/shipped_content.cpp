/*
 * Derives the sorted level ids from the names of the JSON files in the source tree's level folder.
 */
#include "tests/support/shipped_content.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace rf::testing {

std::vector<int> shippedLevelIds() {
  std::vector<int> ids;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(RAGFALL_SOURCE_DIR) / "content" / "levels")) {
    const std::string stem = e.path().stem().string();
    // A bare "level" (5 characters) must go here: all_of accepts an empty range, and stoi would
    // then throw.
    if (e.path().extension() != ".json" || stem.rfind("level", 0) != 0 || stem.size() == 5) continue;
    if (!std::all_of(stem.begin() + 5, stem.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    ids.push_back(std::stoi(stem.substr(5)));
  }
  // Directory order is unspecified; sorting as numbers puts 2 before 10.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace rf::testing
