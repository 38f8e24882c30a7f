/*
 * Keeps the ready-made maps in a constant table and writes them into the map store until they have
 * all been stored once. Each entry becomes a header and then numbered object records, which an
 * EditorModel puts into their stored form. A flag in the store ends the work; after a failed write
 * it stays unset, and the next call starts over at the first example.
 */
#include "game/editor/example_maps.h"

#include "engine/core/log.h"
#include "game/editor/editor_model.h"
#include "game/editor_data/game_data_editor_mode.h"

namespace rf {

namespace {

// Kinds: 0 ground, 1 ramp, 2 stairs, 3 bouncer, 4 wall, 5 bumper, 6 keg, 7 crate,
// 8 platform, 9 saw, 10 spring, 11 spinner.
const std::vector<ExampleMap> kExamples = {
    {"Long Drop",
     {-22, 22.5f, 0},
     {
         {0, {-22, 19.5f, 0}, 0, {0.4f, 1, 1}},
         {1, {-8, 11, 0}, 0, {1, 1, 1}},
         {3, {6, 1, 0}, -15, {1, 1, 1}},
         {10, {18, -7, 0}, 10, {1.5f, 1, 1}},
         {4, {34, -14, 0}, 0, {1, 1.6f, 1}},
         {0, {12, -24, 0}, 0, {2.2f, 1, 1}},
     }},
    {"Saw Alley",
     {-26, 21.5f, 0},
     {
         {8, {-26, 18.5f, 0}, 0, {1, 1, 1}},
         {2, {-14, 10, 0}, 0, {1, 1, 1}},
         {9, {-2, 5, 0}, 0, {1, 1, 1}},
         {11, {14, 0, 0}, 0, {1, 1, 1}},
         {5, {4, -8, 0}, 0, {1, 1, 1}},
         {7, {-6, -14, 0}, 0, {1, 1, 1}},
         {6, {26, -13.8f, 0}, 0, {1, 1, 1}},
         {0, {10, -16, 0}, 0, {2.4f, 1, 1}},
     }},
};

}  // namespace

std::span<const ExampleMap> exampleMaps() { return kExamples; }

const ExampleMap* findExampleMap(std::string_view name) {
  // The name must match exactly. The pointer leads into the constant table, so the caller does not
  // own it.
  for (const ExampleMap& m : kExamples)
    if (m.name == name) return &m;
  return nullptr;
}

int LoadExampleMap(GameDataEditorMode& store) {
  if (store.isLoadMapExample() == 1) return 0;
  int written = 0;
  bool all = true;
  for (const ExampleMap& m : kExamples) {
    LevelEditor h;
    h.id = store.nextMapId();
    h.name = std::string(m.name);
    h.canPlay = true;
    h.posDoll = m.doll;
    // The camera looks at the doll when the map is first opened.
    h.posCamera = {m.doll.x, m.doll.y, -10};
    if (!store.WriteLevelEditor(h)) {
      all = false;
      break;
    }
    // The model gives the records the same form the editor saves.
    const EditorModel model(store);
    // Counting starts at 1 because number 0 means the doll.
    int32_t number = 1;
    for (const ExampleObject& o : m.objects) {
      EditorObject eo;
      eo.idObjectInMap = number++;
      eo.idObject = o.kind;
      eo.position = o.position;
      eo.rotation = o.rotation;
      eo.scale = o.scale;
      // A failed record does not stop the others of this map; the check after the loop then keeps
      // the next map from being started.
      if (!store.WriteLevelMapEditor(model.recordOf(eo), h.id)) all = false;
    }
    store.setLevelCurrent(h.id + 1);
    ++written;
    if (!all) break;
  }
  if (all) {
    store.setIsLoadMapExample(1);
  } else {
    log::error("editor: the example maps could not all be stored; they are written again next time");
  }
  // Counts maps whose header was stored, even if one of their objects was not.
  return written;
}

}  // namespace rf
