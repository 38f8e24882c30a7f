/*
 * Holds one waiting screenshot request for the drawing side and writes the finished PNG to the
 * data folder. Requests with no valid size are turned away before they reach the waiting slot, so
 * a bad one leaves an earlier request in place.
 */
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

void TakeScreenShot::request(Request r) {
  log::info("Take Screen Shot");
  if (r.width <= 0 || r.height <= 0) {
    log::error("screen shot: {}x{} is no image size; nothing taken", r.width, r.height);
    // The callback runs here at once, as a refused request never gets to deliver().
    if (r.done) r.done(false);
    return;
  }
  pending_ = std::move(r);
}

// Failure to draw arrives as an empty `png`; either way `done` hears the result exactly once per
// call.
bool TakeScreenShot::deliver(const Request& request, const std::vector<uint8_t>& png) {
  bool ok = true;
  if (png.empty()) {
    log::error("screen shot: {} was not drawn", request.file);
    ok = false;
  } else if (!folder_.writeBytes(request.file, png)) {
    log::error("screen shot: {} could not be written", request.file);
    ok = false;
  }
  if (request.done) request.done(ok);
  return ok;
}

}  // namespace rf
