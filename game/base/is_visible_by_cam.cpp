/*
 * Looks up the gameplay camera once at start, then tests on each update whether the bounds of a
 * collider fall inside its view and keeps the answer for isVisible().
 */
#include "game/base/is_visible_by_cam.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/base/gameplay_hooks.h"

namespace rf {

void IsVisibleByCam::describe(Fields<IsVisibleByCam>& f) { f("go", &IsVisibleByCam::go); }

void IsVisibleByCam::start() {
  GameplayHooks* h = gameplayHooks(engine());
  if (Camera* c = h ? h->camera() : nullptr) cam = Ref<Camera>(c);
}

void IsVisibleByCam::update() {
  Camera* c = cam.get();
  // Without a camera the last answer stands, and that is false if there never was one.
  if (!c) return;
  GameObject* target = go ? go.get() : &gameObject();
  Collider* col = target->getComponent<Collider>();
  if (!col) {
    if (!reportedNoCollider_)
      log::error("IsVisibleByCam on '{}': '{}' has no collider", gameObject().name(), target->name());
    reportedNoCollider_ = true;
    isVisible_ = false;
    return;
  }
  Bounds b = col->bounds();
  isVisible_ = c->isVisible({b.min(), b.max()});
}

}  // namespace rf
