#include "game/gameplay/take_screen_shot.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf {

TakeScreenShot* TakeScreenShot::instance(Engine& engine) { return engine.get<TakeScreenShot>(); }

void TakeScreenShot::TakeScreenShotStatic(int width, int height, int id) {
  log::info("Take Screen Shot");
  if (width <= 0 || height <= 0) {
    log::error("screen shot: {}x{} is no image size; nothing taken", width, height);
    return;
  }
  pending_ = Request{width, height, "/ScreenShot_" + std::to_string(id) + ".png"};
}

bool TakeScreenShot::deliver(const Request& request, const std::vector<uint8_t>& png) {
  if (png.empty()) {
    log::error("screen shot: {} was not drawn", request.file);
    return false;
  }
  if (!folder_.writeBytes(request.file, png)) {
    log::error("screen shot: {} could not be written", request.file);
    return false;
  }
  return true;
}

}  // namespace rf
