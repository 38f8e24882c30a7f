/*
 * Draws sprites into textures held by the library, either from named recipes through a pen or from
 * game objects through its own world renderer. Both ways end in the library's generate(), and a
 * name enters the sprite registry only after its drawing succeeded. Recipes can be drawn all at
 * once, singly, or when the library asks through the maker callback.
 */
#include "engine/render/sdl/sprite_factory.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sdl/geometry_batch.h"
#include "engine/render/sdl/sprite_pen.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"

namespace rf {

SpriteFactory::SpriteFactory(SDL_Renderer* renderer, ui::TextureLibrary& library, SpriteRegistry& registry)
    : renderer_(renderer),
      library_(library),
      registry_(registry),
      world_(std::make_unique<SdlWorldRenderer>(renderer, library)) {}

SpriteFactory::~SpriteFactory() {
  // The library may outlive the factory; its maker must not call into a factory gone.
  library_.setMaker({});
}

// Only stores the recipe; nothing is drawn until generate() runs for that name.
void SpriteFactory::addRecipe(std::string name, int width, int height, std::function<void(SpritePen&)> draw) {
  if (name.empty() || width <= 0 || height <= 0 || !draw) {
    log::error("sprites: the recipe for '{}' ({}x{}) draws nothing", name, width, height);
    return;
  }
  recipes_.insert_or_assign(std::move(name), Recipe{width, height, std::move(draw)});
}

bool SpriteFactory::generate(std::string_view name) {
  auto it = recipes_.find(name);
  if (it == recipes_.end()) {
    log::error("sprites: no recipe for sprite '{}'", name);
    return false;
  }
  const Recipe& recipe = it->second;
  // The callback holds references to the recipe and this factory, so it is meant to run within
  // this call.
  bool ok = library_.generate(std::string(name), recipe.width, recipe.height, [&](SDL_Renderer* r) {
    SpritePen pen(r, ink_);
    recipe.draw(pen);
  });
  if (ok) registry_.add(std::string(name));
  return ok;
}

int SpriteFactory::generateNamed() {
  int failed = 0;
  // A failure is counted and the remaining recipes are still drawn.
  for (const auto& [name, recipe] : recipes_) failed += generate(name) ? 0 : 1;
  return failed;
}

void SpriteFactory::generateOnDemand() {
  // The recipe check comes first so that a name the factory does not know is declined quietly,
  // without the error generate() would log. The callback keeps this pointer, which is why the
  // destructor clears it.
  library_.setMaker([this](std::string_view name) { return hasRecipe(name) && generate(name); });
}

std::vector<std::string> SpriteFactory::recipeNames() const {
  std::vector<std::string> names;
  names.reserve(recipes_.size());
  for (const auto& [name, recipe] : recipes_) names.push_back(name);
  return names;
}

bool SpriteFactory::renderIcon(const Icon& icon) {
  if (!icon.root || icon.width <= 0 || icon.height <= 0) {
    log::error("sprites: icon '{}' has nothing to draw from", icon.name);
    return false;
  }
  // Kept apart from the library's own result: a texture can be made although the object had
  // nothing to draw.
  bool drew = false;
  bool made = library_.generate(icon.name, icon.width, icon.height, [&](SDL_Renderer* r) {
    if (icon.background.a > 0) {
      SDL_Color bg = toSdlColor(icon.background);
      SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
      SDL_RenderClear(r);
    }
    // Leaves 6% of the shorter side free: 14.4 pixels for a 320 by 240 image.
    const float margin = 0.06f * static_cast<float>(std::min(icon.width, icon.height));
    drew = world_->drawObjectFitted(*icon.root, SDL_Rect{0, 0, icon.width, icon.height}, margin, icon.frameMinOrder);
  });
  if (!made) return false;
  // An icon without drawn parts counts as failed and its name stays out of the registry.
  if (!drew) {
    log::error("sprites: icon '{}': '{}' has no drawn parts", icon.name, icon.root->name());
    return false;
  }
  registry_.add(icon.name);
  return true;
}

int SpriteFactory::generateIcons(const std::vector<Icon>& icons) {
  int failed = 0;
  for (const Icon& i : icons) failed += renderIcon(i) ? 0 : 1;
  return failed;
}

}  // namespace rf
