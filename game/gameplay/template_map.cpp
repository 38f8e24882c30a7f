/*
 * Turns the stored records of a custom map into live objects under the map builder. A load first
 * clears what the previous one spawned, then copies a template per record, applies its placement
 * and adjusts saws and spinners. The copies are kept in `maps`, which is what the next clearing
 * works from. The builder itself is created only in editor mode and handed to the game controller.
 */
#include "game/gameplay/template_map.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/editor_data/rotation_loop.h"
#include "game/gameplay/game_controller.h"
#include "game/props/saw.h"

namespace rf {

std::string playTemplateName(int32_t kind) { return "Item" + std::to_string(kind); }

void TemplateMap::DeleteMap() {
  // A reference can be empty if its object is already gone, so each is checked before it is
  // destroyed.
  for (Ref<GameObject>& r : maps)
    if (GameObject* o = r.get()) scene().destroy(*o);
  maps.clear();
}

void TemplateMap::LoadTemplateInMap(int32_t mapId) {
  // Clearing comes before the store check, so a failed load leaves no objects of the previous map
  // behind.
  DeleteMap();
  GameDataEditorMode* store = GameDataEditorMode::instance(engine());
  if (!store) {
    log::error("custom map: no map store; map {} plays as the bare level", mapId);
    return;
  }
  for (const ObjectMapInfo& r : usableObjects(store->GetLevelEditorMap(mapId))) {
    log::info("Item id {}", r.idClassified);
    const GameObject* tpl = engine().templates().find(playTemplateName(r.idClassified));
    if (!tpl) {
      log::error("custom map: kind {} has no play template; object {} is left out", r.idClassified, r.idObject);
      continue;
    }
    GameObject& copy = scene().instantiate(*tpl, &transform());
    // The position is set in world space, while angle and scale are local to the builder, the
    // copy's parent.
    copy.transform().setPosition(r.posObject);
    copy.transform().setLocalRotation(r.rotObject.z);
    const EditorKind* kind = findEditorKind(r.idClassified);
    // Converts the stored scale to play size: a stored 2 with a playScale of 0.5 gives 1. A kind
    // without an entry keeps its stored scale.
    const float factor = kind ? kind->playScale : 1;
    copy.transform().setLocalScale(r.scaleObject * factor);
    if (r.idClassified == kKindSaw) {
      // Only 1 and -1 count as directions; with other values the saw keeps its template's side.
      if (Saw* saw = copy.getComponentInChildren<Saw>(); saw && (r.sawRotate == 1 || r.sawRotate == -1))
        saw->rotateSide = r.sawRotate;
    } else if (r.idClassified == kKindSpinner) {
      if (RotationLoop* spin = copy.getComponentInChildren<RotationLoop>()) {
        spin->setEnabled(true);
        spin->loop = true;
        // A quatRotate of 1 turns from 0 up to 360; any other value turns from 360 down to 0. Both
        // ends are set before restart().
        spin->from = r.quatRotate == 1 ? 0.0f : 360.0f;
        spin->to = r.quatRotate == 1 ? 360.0f : 0.0f;
        spin->restart();
      }
    }
    maps.emplace_back(&copy);
  }
}

void addTemplateMap(Scene& scene, GameController& controller) {
  if (GameData::of(scene.engine()).gameMode != GameMode::EDITOR) return;
  GameObject& obj = scene.createObject("TemplateMap");
  auto& tm = obj.addComponent<TemplateMap>();
  if (const GameObject* tpl = scene.engine().templates().find(kCustomMapLevelTemplate)) {
    GameObject& level = scene.instantiate(*tpl, Vec3{0, 0, 0}, 0);
    tm.level = &level;
  } else {
    log::error("custom map: no \"{}\" template; custom maps have no level", kCustomMapLevelTemplate);
  }
  // The controller gets the builder even when the level template is missing; `level` is then
  // empty.
  controller.templateMap = &tm;
}

}  // namespace rf
