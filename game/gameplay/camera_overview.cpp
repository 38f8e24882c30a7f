/*
 * Fits the mini map's camera around a set of level points. GetTargets stores the references, and
 * frame() rebuilds their bounding box from current positions on each call, then derives position,
 * size and field of view from it. Fixed steps call frame() only while the map is shown.
 */
#include "game/gameplay/camera_overview.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/gameplay/level.h"

namespace rf {

void CameraOverview::describe(Fields<CameraOverview>& f) {
  f("offset", &CameraOverview::offset)("minZoom", &CameraOverview::minZoom)("maxZoom", &CameraOverview::maxZoom)(
      "zoomLimiter", &CameraOverview::zoomLimiter)("sceneView", &CameraOverview::sceneView);
}

void CameraOverview::GetTargets(const Level* level) {
  targets_.clear();
  if (level)
    for (const auto& p : level->points)
      if (p) targets_.push_back(p);
  if (targets_.empty())
    log::info("overview: level {} has no overview points; the mini map keeps its view",
              level ? level->levelID : -1);
}

void CameraOverview::fixedUpdate() {
  if (sceneView) frame(engine().time().deltaTime());
}

bool CameraOverview::frame(float frameSeconds) {
  bool any = false;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const auto& t : targets_) {
    const GameObject* o = t.get();
    // A point destroyed since GetTargets is skipped, so the box covers the live ones.
    if (!o) continue;
    const Vec3 at = o->transform().position();
    // The first live point seeds the box; starting from the zeros above would always pull the
    // origin into the picture.
    if (!any) {
      minX = maxX = at.x;
      minY = maxY = at.y;
      any = true;
      continue;
    }
    minX = std::min(minX, at.x);
    maxX = std::max(maxX, at.x);
    minY = std::min(minY, at.y);
    maxY = std::max(maxY, at.y);
  }
  if (!any) return false;
  const float width = maxX - minX, height = maxY - minY;
  // Depth is fixed at -10; only the x and y of `offset` count.
  transform().setPosition(Vec3{(minX + maxX) * 0.5f + offset.x, (minY + maxY) * 0.5f + offset.y, -10});
  if (Camera* cam = gameObject().getComponent<Camera>())
    cam->orthographicSize = std::max(kMinSize, std::max(width, height) / kSizeDivisor);
  // A box 25 wide with the default limits gives 10 + 30 * 0.5 = 25.
  const float wanted = maxZoom + (minZoom - maxZoom) * std::clamp(width / zoomLimiter, 0.0f, 1.0f);
  fieldOfView_ += (wanted - fieldOfView_) * std::clamp(frameSeconds, 0.0f, 1.0f);
  return true;
}

}  // namespace rf
