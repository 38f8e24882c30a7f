/*
 * Lists what the sprite factory has to draw: an icon for each item present in the four pools, then
 * a thumbnail for each level. Entries point at the catalogue's own objects, so these must still
 * exist when the icons are rendered.
 */
#include "game/startup/catalogue_icons.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/presentation/sprite_names.h"

namespace rf {

std::vector<SpriteFactory::Icon> catalogueIcons(const GameFlowData& catalogue) {
  std::vector<SpriteFactory::Icon> out;
  const std::pair<const char*, const std::vector<Ref<InstantiateObject>>*> pools[] = {
      {"doll", &catalogue.dollPool},
      {"vehicle", &catalogue.vehiclePool},
      {"kit", &catalogue.kitPool},
      {"prop", &catalogue.propPool}};
  // Names use the item's id, not its place in the pool: a vehicle with id 3 becomes "vehicle3"
  // wherever it stands. Empty references are skipped.
  for (const auto& [prefix, pool] : pools)
    for (const auto& item : *pool)
      if (const InstantiateObject* i = item.get())
        out.push_back({std::string(prefix) + std::to_string(i->id), &i->gameObject()});
  // The first level is listed twice, here under its own levelID and below as "startlevel".
  for (const auto& level : catalogue.levelList)
    if (const Level* l = level.get())
      out.push_back(
          {"level" + std::to_string(l->levelID), &l->gameObject(), 320, 240, {0, 0, 0, 0}, sprites::kBackdropOrder});
  // The start level's picture is the first level's, for entries that stand for it.
  if (!catalogue.levelList.empty())
    if (const Level* first = catalogue.levelList.front().get())
      out.push_back({"startlevel", &first->gameObject(), 320, 240, {0, 0, 0, 0}, sprites::kBackdropOrder});
  return out;
}

}  // namespace rf
