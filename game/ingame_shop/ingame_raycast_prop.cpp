/*
 * Rings the level's prop slots on the screen and turns a tap on the world into the choice of a
 * slot. build creates a tap catcher and a ring layer, both hidden, and lateUpdate shows them in
 * the props state and moves the rings along with their slots. A tap goes from WorldTapCatcher
 * through onTap to InteractScreen, which converts it to a world point, casts a ray and calls
 * Choose on the slot it finds. Rings and level slots are paired by index, so both lists must keep
 * the same length and order.
 */
#include "game/ingame_shop/ingame_raycast_prop.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "game/base/layers.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

namespace {

/// The ray's reach from the camera's plane.
constexpr float kRayLength = 100;
/// World radius of a slot's ring: a little more than the slot's marker.
constexpr float kRingRadius = 1.35f;

/// A window of the camera's shape: the world fills the window and the reference is fitted
/// into it, so the pair maps between the two for any window size.
ui::ScreenFit fitFor(const Camera& camera, float& width, float& height) {
  // Whole pixels on both sides: the fit and the camera must see the same window.
  const int w = std::max(1, static_cast<int>(camera.aspect * ui::UiRoot::kReferenceHeight + 0.5f));
  // The height is fixed and only the width follows the camera: with a reference height of 1280, an
  // aspect of 0.5625 gives 720.
  const int h = static_cast<int>(ui::UiRoot::kReferenceHeight);
  width = static_cast<float>(w);
  height = static_cast<float>(h);
  return ui::ScreenFit::forWindow(w, h);
}

}  // namespace

std::string propSlotName(size_t slot) { return "propSlot" + std::to_string(slot); }

// Goes from world to window pixels and then to reference units. Both steps use the window from
// fitFor, so the size of the real window does not enter into it.
ui::Vec2 IngameRaycastProp::toReference(const Camera& camera, Vec3 world) {
  float w = 0, h = 0;
  const ui::ScreenFit fit = fitFor(camera, w, h);
  const Vec3 px = camera.worldToScreen(world, w, h);
  return fit.toReference({px.x, px.y});
}

// The reverse of toReference, with the same window and the two steps in opposite order.
Vec3 IngameRaycastProp::toWorld(const Camera& camera, ui::Vec2 reference) {
  float w = 0, h = 0;
  const ui::ScreenFit fit = fitFor(camera, w, h);
  const ui::Vec2 px = fit.toWindow(reference);
  return camera.screenToWorld({px.x, px.y, 0}, w, h);
}

void IngameRaycastProp::awake() {
  // A mask set beforehand is kept; zero counts as not set.
  if (!propPlacerMask) propPlacerMask = layers::bit(layers::PropSlot);
  if (!gameController) gameController = GameController::instance(engine());
}

void IngameRaycastProp::build(ui::Widget& parent) {
  auto& tapper = parent.add<WorldTapCatcher>("propTapCatcher");
  // Under every other widget of the interface: the buttons of the props state keep theirs.
  tapper.setZOrder(-100);
  tapper.setVisible(false);
  // The widgets belong to the interface and may outlive this component, hence the Ref in the
  // handler.
  Ref<IngameRaycastProp> self(this);
  tapper.onTap = [self](ui::Vec2 at) {
    if (IngameRaycastProp* r = self.get()) r->InteractScreen(at);
  };
  catcher = &tapper;
  ui::Widget& layer = hud::layer(parent, "propSlotRings");
  layer.setZOrder(-99);
  layer.setVisible(false);
  ringLayer = &layer;
}

PropPlacer* IngameRaycastProp::InteractScreen(ui::Vec2 reference) {
  GameController* gc = gameController.get();
  // The state is tested here too, because the catcher is only hidden at the next lateUpdate and a
  // tap can come before that.
  if (!gc || gc->State() != GAMESTATE::PREGAME_PROPS) return nullptr;
  Camera* cam = Camera::main(scene());
  PhysicsWorld* world = engine().get<PhysicsWorld>();
  if (!cam || !world) {
    log::error("prop slots: no {} to cast the tap into", cam ? "physics world" : "main camera");
    return nullptr;
  }
  const Vec3 origin = toWorld(*cam, reference);
  // The ray runs along the world's z axis whatever the camera's rotation, so picking relies on a
  // camera that looks straight down +z.
  const Vec3 forward{0, 0, 1};
  for (const RaycastHit& hit : world->raycastAll(origin, forward, kRayLength, propPlacerMask)) {
    if (!hit.collider) continue;
    // Colliders without a PropPlacer are passed over. Between overlapping slots the order of
    // raycastAll's hits decides, as the first slot found ends the search.
    if (PropPlacer* slot = hit.collider->gameObject().getComponent<PropPlacer>()) {
      slot->Choose();
      return slot;
    }
  }
  return nullptr;
}

void IngameRaycastProp::lateUpdate() { refreshRings(); }

void IngameRaycastProp::refreshRings() {
  GameController* gc = gameController.get();
  ui::Widget* layer = ringLayer.get();
  if (!layer) return;
  const bool placing = gc && gc->State() == GAMESTATE::PREGAME_PROPS;
  Level* level = gc ? gc->currentLevel.get() : nullptr;
  Camera* cam = placing ? Camera::main(scene()) : nullptr;
  layer->setVisible(placing && level && cam);
  // Hidden outside the props state, so the full-screen catcher does not take taps meant for other
  // play.
  if (ui::Widget* c = catcher.get()) c->setVisible(placing);
  if (!placing || !level || !cam) return;
  // A new level copy (a restart) brings new slots.
  if (rings.size() != level->placers.size()) {
    // Rings are rebuilt only when the number of slots changes. A new level with the same number
    // reuses them, since positions are read afresh below.
    layer->destroyChildren();
    rings.clear();
    for (size_t i = 0; i < level->placers.size(); ++i) {
      auto& ring = layer->add<ui::Panel>(propSlotName(i));
      ring.setAnchor({0, 0});
      ring.setColor({1, 0.86f, 0.3f, 0.08f});
      ring.outlineWidth = 6;
      ring.outlineColor = hud::kYellow;
      ring.setRaycastTarget(false);
      ui::Tween& pulse = ring.addTween(ui::TweenProperty::Scale);
      pulse.setScales({0.9f, 0.9f}, {1.08f, 1.08f});
      pulse.duration = 0.7f;
      pulse.realTime = true;
      pulse.loop = ui::TweenLoop::PingPong;
      pulse.restart();
      rings.emplace_back(&ring);
    }
  }
  for (size_t i = 0; i < rings.size(); ++i) {
    auto* ring = dynamic_cast<ui::Panel*>(rings[i].get());
    // The index is valid because the rebuild above has made both lists equally long.
    PropPlacer* slot = level->placers[i].get();
    if (!ring) continue;
    if (!slot) {
      // The ring of a lost slot is hidden rather than removed, which keeps the later indices in
      // step.
      ring->setVisible(false);
      continue;
    }
    const Vec3 at = slot->transform().position();
    const ui::Vec2 centre = toReference(*cam, at);
    const ui::Vec2 edge = toReference(*cam, at + Vec3{kRingRadius, 0, 0});
    // The diameter is twice the projected radius, but at least 24 units: a centre at x 300 and an
    // edge at 340 give 80, while an edge at 305 would give 10 and becomes 24.
    const float d = std::max(24.0f, 2 * std::abs(edge.x - centre.x));
    ring->setVisible(true);
    ring->setPosition(centre);
    ring->setSize({d, d});
    ring->cornerRadius = d / 2;
  }
}

WorldTapCatcher::WorldTapCatcher(std::string name) : ui::Widget(std::move(name)) {
  stretch();
  setRaycastTarget(true);
}

bool WorldTapCatcher::onPointerDown(const ui::PointerInfo& info) {
  down_ = info.reference;
  return true;
}

void WorldTapCatcher::onPointerUp(const ui::PointerInfo& info) {
  // The stored point is cleared whatever the outcome, so a release without a press of its own does
  // nothing.
  const std::optional<ui::Vec2> down = std::exchange(down_, std::nullopt);
  // A move of (12, 16) is 20 units long and still a tap at the default slop of 24; (18, 24) is 30
  // and is dropped.
  if (!down || (info.reference - *down).length() > slop) return;
  if (onTap) onTap(info.reference);
}

}  // namespace rf
