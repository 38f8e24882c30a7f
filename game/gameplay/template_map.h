#pragma once
// Builds a custom map in the gameplay scene: the scene's bare level object serves every
// custom map, and the map's objects are spawned from the play templates of the item folder
// (content/editor/Item<kind>.json) with their stored place, angle and scale.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rf {

class GameController;
class GameObject;
class Scene;

class TemplateMap : public Behaviour {
 public:
  /// The scene's level object, the current level of every custom map.
  Ref<GameObject> level;
  /// The objects spawned for the current map.
  std::vector<Ref<GameObject>> maps;

  /// Replaces what a previous load spawned with the objects of map `mapId`; records of an
  /// unknown kind, deleted ones and kinds without a play template are left out.
  void LoadTemplateInMap(int32_t mapId);
  void DeleteMap();
};

/// Name of the play template of a kind: "Item" + kind.
std::string playTemplateName(int32_t kind);
/// The bare level's template.
inline constexpr const char* kCustomMapLevelTemplate = "CustomMapLevel";

/// In EDITOR mode: the map builder with its level object, handed to the controller.
void addTemplateMap(Scene& scene, GameController& controller);

}  // namespace rf
