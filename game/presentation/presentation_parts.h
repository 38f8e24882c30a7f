#pragma once
// The parts registerPresentation fills, one per registry.

namespace rf {
class ClipRecipes;
class EffectLooks;
class SpriteFactory;
}  // namespace rf

namespace rf::presentation {

void registerSoundRecipes(ClipRecipes& recipes);
void registerSpriteRecipes(SpriteFactory& factory);
/// Avatars, frames, mission icons and the lucky wheel.
void registerDailySprites(SpriteFactory& factory);
void registerEffectLooks(EffectLooks& looks);

}  // namespace rf::presentation
