/*
 * Keeps at most one prop in a level slot and goes through the game controller both to open the
 * prop list and to refill. Filling a slot empties it first, and a reset destroys the old prop
 * before the controller places another by id.
 */
#include "game/gameplay/prop_placer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_controller.h"

namespace rf {

void PropPlacer::describe(Fields<PropPlacer>&) {}

void PropPlacer::awake() { gameController = GameController::instance(engine()); }

GameController* PropPlacer::controller() {
  // The level hides its slots while it wakes, which can come before a slot's own awake.
  if (!gameController) gameController = GameController::instance(engine());
  return gameController.get();
}

void PropPlacer::Choose() {
  if (auto* gc = controller()) {
    gc->OnOpenItemList(SHOP_TYPE::PROP, this);
    return;
  }
  log::error("prop slot '{}': no game controller to open the prop list", gameObject().name());
}

void PropPlacer::PlaceProp(InstantiateObject* p) {
  // Emptying comes first, so `p` must not be the prop this slot already holds.
  RemoveProp();
  if (p) p->transform().setPosition(transform().position());
  currentProp = p;
}

void PropPlacer::RemoveProp() {
  if (auto* p = currentProp.get()) p->gameObject().scene().destroy(p->gameObject());
  currentProp.reset();
}

void PropPlacer::ResetProp() {
  auto* p = currentProp.get();
  if (!p) return;
  // Read before RemoveProp() destroys the prop; without a controller the slot then stays empty.
  int id = p->id;
  RemoveProp();
  if (auto* gc = controller()) {
    gc->placeProp(id, *this);
    return;
  }
  log::error("prop slot '{}': no game controller to refill prop {}", gameObject().name(), id);
}

void PropPlacer::Show() { gameObject().setActive(true); }

void PropPlacer::Hide() { gameObject().setActive(false); }

}  // namespace rf
