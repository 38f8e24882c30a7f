/*
 * Passes each registry the caller supplied to the function that fills it and skips the null ones.
 */
#include "game/presentation/presentation.h"

#include "game/presentation/presentation_parts.h"

namespace rf {

void registerPresentation(const PresentationRegistries& into) {
  if (into.sounds) presentation::registerSoundRecipes(*into.sounds);
  if (into.sprites) presentation::registerSpriteRecipes(*into.sprites);
  if (into.effects) presentation::registerEffectLooks(*into.effects);
}

}  // namespace rf
