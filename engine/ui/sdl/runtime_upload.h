#pragma once
// Brings the game's run-time pictures into the window's texture library.

#include <cstdint>
#include <map>
#include <string>

struct SDL_Renderer;

namespace rf::ui {

class RuntimeImages;
class TextureLibrary;

class RuntimeUploader {
 public:
  /// Uploads every picture added or changed since the last call; a picture that cannot
  /// become a texture is logged once per version.
  void sync(const RuntimeImages& images, TextureLibrary& library, SDL_Renderer* renderer);

 private:
  uint64_t seen_ = 0;
  std::map<std::string, uint64_t, std::less<>> uploaded_;
};

}  // namespace rf::ui
