#pragma once
// Fills the catalogue from the content folder: every item and level template, and the six
// language packs. Component types must be registered before loading. A file that does not
// load is reported (file and JSON path) and left out; the rest still loads.

#include <filesystem>
#include <string>
#include <vector>

namespace rf {

class Engine;
class GameFlowData;

struct ContentLoadReport {
  /// Template files loaded into a pool or the level list.
  int loaded = 0;
  /// One line per problem, each naming the file (and the JSON path where there is one).
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

/// The content folder of the source tree.
std::filesystem::path defaultContentDir();

/// Loads content/{dolls,vehicles,kits,props,levels}/*.json (in file-name order) through the
/// engine's template library into the pools (ordered by id) and the level list (sorted by
/// price), the achievement pool from content/achievements/achievements.json, then reads
/// the language packs from content/lang/ and selects one. Every
/// problem is logged as one error line and listed in the report.
ContentLoadReport loadContent(Engine& engine, GameFlowData& data, const std::filesystem::path& contentDir = {});

}  // namespace rf
