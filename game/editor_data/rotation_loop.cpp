#include "game/editor_data/rotation_loop.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template_library.h"
#include "game/base/game_setup.h"

namespace rf {

void RotationLoop::describe(Fields<RotationLoop>& f) {
  f("from", &RotationLoop::from)("to", &RotationLoop::to)("duration", &RotationLoop::duration)("loop",
                                                                                               &RotationLoop::loop);
}

void RotationLoop::update() {
  if (duration <= 0) return;
  elapsed_ += engine().time().deltaTime();
  float t = elapsed_ / duration;
  t = loop ? t - std::floor(t) : std::min(t, 1.0f);
  transform().setLocalRotation(from + (to - from) * t);
}

void registerEditorData(GameSetup& setup) {
  setup.components().add<RotationLoop>("RotationLoop");
  setup.addTemplateLoader([](Engine& engine, const std::filesystem::path& contentDir) {
    namespace fs = std::filesystem;
    const fs::path dir = (contentDir.empty() ? fs::path(RAGFALL_SOURCE_DIR) / "content" : contentDir) / "editor";
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
      if (TemplateResult t = engine.templates().loadFile(file); !t) log::error("{}", t.error);
  });
}

}  // namespace rf
