/*
 * Turns a waiting request into an image from the scene's tagged camera and hands the PNG bytes
 * back through the same TakeScreenShot. The camera is borrowed for the render and put back before
 * anything is delivered.
 */
#include "game/startup/screen_shot_drawer.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/ui/sdl/capture.h"
#include "game/gameplay/take_screen_shot.h"

namespace rf {

bool drawScreenShot(TakeScreenShot& shots, SdlWorldRenderer& world, const Scene& scene) {
  std::optional<TakeScreenShot::Request> request = shots.takeRequest();
  if (!request) return false;
  Camera* camera = nullptr;
  for (GameObject* o : scene.findWithTag("MainCamera"))
    if ((camera = o->getComponent<Camera>())) break;
  if (!camera) {
    log::error("screen shot: the scene \"{}\" has no main camera; {} not taken", scene.name(), request->file);
    return false;
  }
  // A framed shot moves the camera for this one image only.
  Transform& place = camera->transform();
  const Vec3 position = place.position();
  const float size = camera->orthographicSize;
  // Framing needs both centre coordinates; with only one of them the camera stays put and the
  // requested orthographicSize is ignored too. The camera's own z is kept.
  if (request->centreX && request->centreY) {
    place.setPosition({*request->centreX, *request->centreY, position.z});
    camera->orthographicSize = request->orthographicSize;
  }
  std::optional<ui::Pixels> pixels = world.renderCameraPixels(scene, *camera, request->width, request->height);
  place.setPosition(position);
  camera->orthographicSize = size;
  // A failed render still reaches deliver, with empty bytes, whereas a missing camera returns
  // earlier without calling it.
  if (!pixels) return shots.deliver(*request, {});
  return shots.deliver(*request, ui::encodePng(*pixels));
}

}  // namespace rf
