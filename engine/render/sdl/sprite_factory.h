#pragma once
// Makes every sprite the game draws by name, at start-up, with code: the simple named
// sprites of sprite_names.h, and icons rendered from item templates into off-screen
// images. Each made name is added to the sprite registry.
//
//   SpriteFactory factory(renderer, library, registry);
//   factory.generateNamed();
//   factory.generateIcons({{"doll0", &dollTemplate}, {"level2", &levelTemplate, 320, 240}});

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;

namespace rf {

class GameObject;
class SdlWorldRenderer;
class SpriteRegistry;

namespace ui {
class TextureLibrary;
}

class SpriteFactory {
 public:
  struct Icon {
    std::string name;
    /// The object drawn (a template or a live object); its drawing components are fitted
    /// into the image.
    const GameObject* root = nullptr;
    int width = 256, height = 256;
    /// Filled behind the drawing; transparent by default.
    Color background{0, 0, 0, 0};
    /// Drawings sorted below this are drawn but not framed (see sprites::kBackdropOrder).
    int frameMinOrder = std::numeric_limits<int>::min();
  };

  /// The library receives the textures; it and the renderer must outlive the factory.
  SpriteFactory(SDL_Renderer* renderer, ui::TextureLibrary& library, SpriteRegistry& registry);
  ~SpriteFactory();
  SpriteFactory(const SpriteFactory&) = delete;
  SpriteFactory& operator=(const SpriteFactory&) = delete;

  /// Draws every name of sprites::kNamed. Answers how many could not be made (each logged).
  int generateNamed();
  /// Draws one named sprite; logs and answers false for a name it does not know or a
  /// texture it cannot make.
  bool generate(std::string_view name);
  /// Renders each icon; answers how many could not be made (each logged).
  int generateIcons(const std::vector<Icon>& icons);
  bool renderIcon(const Icon& icon);

 private:
  SDL_Renderer* renderer_;
  ui::TextureLibrary& library_;
  SpriteRegistry& registry_;
  std::unique_ptr<SdlWorldRenderer> world_;
};

}  // namespace rf
