#pragma once
// The game's look and sound: effect looks, sprite recipes and names, clip recipes and the
// palette. Start-up hands the registries it has to registerPresentation; those left null
// are skipped (a headless run has no sprites to draw).
//
//   registerPresentation({&ClipBank::of(engine).recipes(), &factory, &world.effectLooks()});

namespace rf {

class ClipRecipes;
class EffectLooks;
class SpriteFactory;

struct PresentationRegistries {
  ClipRecipes* sounds = nullptr;
  SpriteFactory* sprites = nullptr;
  EffectLooks* effects = nullptr;
};

void registerPresentation(const PresentationRegistries& into);

}  // namespace rf
