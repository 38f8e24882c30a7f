#pragma once
// Makes sprites at start-up, with code: named sprites from the recipes registered with the
// factory, and icons rendered from item templates into off-screen images. Each made name is
// added to the sprite registry.
//
//   SpriteFactory factory(renderer, library, registry);
//   factory.addRecipe("dot", 64, 64, [](SpritePen& p) { p.fill(pen::circle({32, 32}, 30), white); });
//   factory.generateNamed();
//   factory.generateIcons({{"item0", &itemTemplate}, {"thumb2", &sceneTemplate, 320, 240}});

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;

namespace rf {

class GameObject;
class SdlWorldRenderer;
class SpritePen;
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
    /// Drawings sorted below this are drawn but not framed (a level's backdrop).
    int frameMinOrder = std::numeric_limits<int>::min();
  };

  /// The library receives the textures; it and the renderer must outlive the factory.
  SpriteFactory(SDL_Renderer* renderer, ui::TextureLibrary& library, SpriteRegistry& registry);
  ~SpriteFactory();
  SpriteFactory(const SpriteFactory&) = delete;
  SpriteFactory& operator=(const SpriteFactory&) = delete;

  struct Recipe {
    int width = 0, height = 0;
    /// Draws in the image's pixels, y down.
    std::function<void(SpritePen&)> draw;
  };

  /// Adds or replaces the recipe of a named sprite; a recipe without a drawing or size is
  /// refused with a log line.
  void addRecipe(std::string name, int width, int height, std::function<void(SpritePen&)> draw);
  bool hasRecipe(std::string_view name) const { return recipes_.find(name) != recipes_.end(); }
  /// The outline colour pens start with.
  void setInk(Color ink) { ink_ = ink; }

  /// Draws the sprite of every recipe. Answers how many could not be made (each logged).
  int generateNamed();
  /// Lets the library draw a named sprite from its recipe the first time it is asked
  /// for one it does not hold, so the named sprites need not all be made up front.
  void generateOnDemand();
  /// The recipes' names, in name order.
  std::vector<std::string> recipeNames() const;
  /// Draws one named sprite; logs and answers false for a name without a recipe or a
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
  std::map<std::string, Recipe, std::less<>> recipes_;
  Color ink_{0, 0, 0, 1};
};

}  // namespace rf
