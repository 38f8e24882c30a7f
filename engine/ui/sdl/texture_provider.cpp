/*
 * Maps sprite names to regions of textures. `owned_` holds the textures to free, while `sprites_`
 * holds the regions handed out, several of which may share one texture. `generate` draws a new
 * texture and hands it to `add`; a lookup that finds nothing turns to the maker.
 */
#include "engine/ui/sdl/texture_provider.h"

#include <SDL.h>

#include <vector>

#include "engine/core/log.h"

namespace rf::ui {

TextureLibrary::~TextureLibrary() {
  for (auto& [name, tex] : owned_) SDL_DestroyTexture(tex);
}

void TextureLibrary::add(std::string name, SDL_Texture* texture) {
  if (!texture) {
    log::error("ui: no texture given for sprite '{}'", name);
    return;
  }
  if (auto it = owned_.find(name); it != owned_.end()) {
    SDL_Texture* old = it->second;
    // Regions cut from the replaced texture go with it.
    std::erase_if(sprites_, [&](const auto& kv) { return kv.second.texture == old; });
    SDL_DestroyTexture(old);
    owned_.erase(it);
  }
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  sprites_[name] = SpriteTexture{texture, 0, 0, w, h};
  // The name is moved only here, after its last other use.
  owned_[std::move(name)] = texture;
}

bool TextureLibrary::generate(std::string name, int w, int h, const std::function<void(SDL_Renderer*)>& draw) {
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!tex) {
    log::error("ui: cannot make a {}x{} texture for sprite '{}': {}", w, h, name, SDL_GetError());
    return false;
  }
  // Saved because a maker can call this in the middle of a drawing pass.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, tex) != 0) {
    log::error("ui: cannot draw into the texture of sprite '{}': {}", name, SDL_GetError());
    SDL_DestroyTexture(tex);
    return false;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // A new target texture has undefined contents, so it is cleared to zero alpha first.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  draw(renderer_);
  SDL_SetRenderTarget(renderer_, previous);
  add(std::move(name), tex);
  return true;
}

bool TextureLibrary::addRegion(std::string name, std::string_view textureName, int x, int y, int w, int h) {
  // Only owned textures can be cut, not other regions. Replacing the texture later drops the
  // region, which must then be added again.
  auto it = owned_.find(textureName);
  if (it == owned_.end()) {
    log::error("ui: sprite '{}' cuts unknown texture '{}'", name, textureName);
    return false;
  }
  sprites_[std::move(name)] = SpriteTexture{it->second, x, y, w, h};
  return true;
}

std::optional<SpriteTexture> TextureLibrary::sprite(std::string_view name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  // The order matters: with no maker set the name is not marked, so a later maker can still be
  // asked. The mark is made before the call, so a maker looking up the same name gets nothing
  // instead of recursing.
  if (!maker_ || !asked_.emplace(name).second || !maker_(name)) return std::nullopt;
  it = sprites_.find(name);
  if (it == sprites_.end()) return std::nullopt;
  return it->second;
}

}  // namespace rf::ui
