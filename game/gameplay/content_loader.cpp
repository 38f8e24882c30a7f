/*
 * Reads the content folder into the catalogue: item pools first, then levels, achievements and
 * language packs. Each template file is loaded by the engine's library, checked for the component
 * and id it must carry, and then added or reported. Problems gather in one report and do not stop
 * the run, so a caller gets whatever loaded along with the list of what did not.
 */
#include "game/gameplay/content_loader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template_library.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_achievement.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"

namespace rf {

namespace fs = std::filesystem;

namespace {

// `alreadyLogged` is for lines that the lower loader has put in the log itself; they still join
// the report but are not logged twice.
void report(ContentLoadReport& r, std::string line, bool alreadyLogged = false) {
  if (!alreadyLogged) log::error("{}", line);
  r.errors.push_back(std::move(line));
}

/// The .json files of a folder in file-name order; a missing folder is no file.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  // With the error code passed in, a folder that is missing or cannot be opened gives an empty
  // list instead of an exception.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory iteration has no guaranteed order. Sorting makes it repeatable which of two files
  // with the same id wins. The order is by text, so "10.json" comes before "2.json".
  std::sort(out.begin(), out.end());
  return out;
}

/// Whether one of the root's components names an item id: the id's default (0) would
/// otherwise pass for the id of the pool's first item.
bool rootNamesAnId(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("components") || !j["components"].is_array()) return false;
  for (const auto& c : j["components"])
    if (c.is_object() && c.contains("id")) return true;
  return false;
}

// Adds a folder's items to `pool`. A file must pass four checks in turn: it loads, its root is an
// item, the JSON names an id, and that id is free in this pool. The first failure is reported and
// the file skipped.
void loadPool(Engine& engine, const fs::path& dir, std::vector<Ref<InstantiateObject>>& pool, ContentLoadReport& r) {
  for (auto& file : jsonFiles(dir)) {
    nlohmann::json document;
    TemplateResult t = engine.templates().loadFile(file, &document);
    if (!t) {
      report(r, t.error, /*alreadyLogged=*/true);
      continue;
    }
    auto* item = t.root->getComponent<InstantiateObject>();
    if (!item) {
      report(r, file.string() + ": /components: the root carries no item identity (id, price, itemName)");
      continue;
    }
    // This has to look at the raw document, since the component alone cannot tell a written 0 from
    // the default 0.
    if (!rootNamesAnId(document)) {
      report(r, file.string() + ": /components: the item has no \"id\"");
      continue;
    }
    // The earlier file keeps the id: if a.json and b.json both say 3, b.json is reported and left
    // out. Ids are compared within one pool, so a doll and a kit may share a number.
    if (GameFlowData::findItem(pool, item->id)) {
      report(r, file.string() + ": /components: item id " + std::to_string(item->id) + " is already taken");
      continue;
    }
    pool.emplace_back(item);
    ++r.loaded;
  }
  // Sorting waits until the folder is done, because files arrive by name and not by id.
  std::stable_sort(pool.begin(), pool.end(),
                   [](const Ref<InstantiateObject>& a, const Ref<InstantiateObject>& b) { return a->id < b->id; });
}

// Same pattern as loadPool, but the level list is left in file order here; loadContent sorts it
// afterwards.
void loadLevels(Engine& engine, const fs::path& dir, GameFlowData& data, ContentLoadReport& r) {
  for (auto& file : jsonFiles(dir)) {
    TemplateResult t = engine.templates().loadFile(file);
    if (!t) {
      report(r, t.error, /*alreadyLogged=*/true);
      continue;
    }
    auto* level = t.root->getComponent<Level>();
    if (!level) {
      report(r, file.string() + ": /components: the root carries no Level");
      continue;
    }
    if (data.findLevel(level->levelID)) {
      report(r, file.string() + ": /components: level id " + std::to_string(level->levelID) + " is already taken");
      continue;
    }
    // Missing spawn points are reported without skipping the level: it still joins the list and
    // counts as loaded, while ok() turns false.
    if (!level->noVehicleSpawn || !level->vehicleSpawn)
      report(r, file.string() + ": /components: the level needs both noVehicleSpawn and vehicleSpawn");
    data.levelList.emplace_back(level);
    ++r.loaded;
  }
}

// Reads the bytes unchanged, without newline translation. On failure `out` is left untouched, so
// the caller supplies the fallback.
bool readText(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

fs::path defaultContentDir() { return fs::path(RAGFALL_SOURCE_DIR) / "content"; }

// Appends to the pools without clearing them, so an id already in `data` counts as taken.
ContentLoadReport loadContent(Engine& engine, GameFlowData& data, const fs::path& contentDir) {
  const fs::path root = contentDir.empty() ? defaultContentDir() : contentDir;
  ContentLoadReport r;

  loadPool(engine, root / "dolls", data.dollPool, r);
  loadPool(engine, root / "vehicles", data.vehiclePool, r);
  loadPool(engine, root / "kits", data.kitPool, r);
  loadPool(engine, root / "props", data.propPool, r);
  loadLevels(engine, root / "levels", data, r);
  data.SortLevels();
  // The achievement loader is handed the report's own error list. Each entry gets its engine
  // pointer before it moves into shared ownership, and none of them adds to `loaded`.
  for (GameAchievement& a : loadAchievementFile(root / "achievements" / "achievements.json", r.errors)) {
    a.engine = &engine;
    data.achievementPool.push_back(std::make_shared<GameAchievement>(std::move(a)));
  }

  // Pairs each file with the catalogue string it fills; all six must be filled before
  // LoadLanguagleFile runs below.
  const std::pair<const char*, std::string*> packs[] = {
      {"en.json", &data.langEngPack}, {"ru.json", &data.langRusPack}, {"de.json", &data.langGerPack},
      {"es.json", &data.langSpnPack}, {"it.json", &data.langItaPack}, {"zh.json", &data.langChiPack},
  };
  for (auto& [name, text] : packs) {
    fs::path file = root / "lang" / name;
    // A pack that cannot be read becomes an empty JSON object, which still parses, so the one
    // missing file is not reported again as bad JSON.
    if (!readText(file, *text)) {
      report(r, file.string() + ": cannot open the language pack");
      *text = "{}";
    }
  }
  // The pack parser logs its own problems; they belong in the report as well.
  for (auto& line : data.LoadLanguagleFile()) report(r, line, /*alreadyLogged=*/true);
  return r;
}

}  // namespace rf
