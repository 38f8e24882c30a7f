/*
 * Turns run-time pictures that changed into blended textures and adds them to the library under
 * their own names. The overall version lets an unchanged frame return at once; versions kept by
 * name then pick the pictures to upload.
 */
#include "engine/ui/sdl/runtime_upload.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/ui/runtime_images.h"
#include "engine/ui/sdl/texture_provider.h"

namespace rf::ui {

void RuntimeUploader::sync(const RuntimeImages& images, TextureLibrary& library, SDL_Renderer* renderer) {
  if (images.version() == seen_ || !renderer) return;
  seen_ = images.version();
  for (const auto& [name, picture] : images.all()) {
    // A new name starts at 0, below any stored picture's version, so it uploads.
    uint64_t& done = uploaded_[name];
    if (done == picture.version) continue;
    // Marked before the attempt, so a failure is not retried each frame.
    done = picture.version;
    // ABGR8888 is bytes R, G, B, A in memory on the little-endian machines the game runs on.
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                                         picture.height);
    if (!tex || SDL_UpdateTexture(tex, nullptr, picture.rgba.data(), picture.width * 4) != 0) {
      log::error("window: picture '{}' could not become a texture: {}", name, SDL_GetError());
      if (tex) SDL_DestroyTexture(tex);
      continue;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    library.add(name, tex);
  }
}

}  // namespace rf::ui
