/*
 * Registers the rotation component and a loader that reads the editor's JSON templates from the
 * content folder, or from the source tree when no folder is given.
 */
#include "game/editor_data/editor_data_components.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/template_library.h"
#include "game/base/game_setup.h"
#include "game/editor_data/rotation_loop.h"

namespace rf {

void registerEditorData(GameSetup& setup) {
  setup.components().add<RotationLoop>("RotationLoop");
  setup.addTemplateLoader([](Engine& engine, const std::filesystem::path& contentDir) {
    namespace fs = std::filesystem;
    const fs::path dir = (contentDir.empty() ? fs::path(RAGFALL_SOURCE_DIR) / "content" : contentDir) / "editor";
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
      if (TemplateResult t = engine.templates().loadFile(file); !t) log::error("{}", t.error);
  });
}

}  // namespace rf
