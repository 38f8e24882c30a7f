// The sprite factory draws what is registered with it and nothing else: recipes of the
// test's own, drawn by SDL's software renderer into a plain surface.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/sprite_pen.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"
#include "tests/support/log_capture.h"
#include "tests/support/pixel_check.h"

namespace rf {
namespace {

// The fill and the ink differ strongly in red and blue, so a pixel check can tell the body of a
// drawing from its outline.
constexpr Color kFill{0.9f, 0.2f, 0.1f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.6f, 1};

// Sets up a software renderer on a 32 by 32 surface, a texture library and a factory that share
// it, and an empty registry. Sprites may be larger than the surface, as each is read back from its
// own texture.
class SpriteFactoryTest : public ::testing::Test {
 protected:
  SpriteFactoryTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface_);
    library = std::make_unique<ui::TextureLibrary>(renderer);
    factory = std::make_unique<SpriteFactory>(renderer, *library, registry);
  }
  ~SpriteFactoryTest() override {
    // The order matters: the factory refers to the library, the library's textures belong to the
    // renderer, and the renderer draws into the surface. Each goes before what it depends on.
    factory.reset();
    library.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // Reads a sprite's texture back from the renderer. On failure it records the error and returns
  // empty pixels, so tests that index them check the width first or know the sprite exists.
  ui::Pixels pixelsOf(std::string_view name) {
    auto s = library->sprite(name);
    EXPECT_TRUE(s.has_value()) << name;
    if (!s) return {};
    auto px = readTargetPixels(renderer, s->texture);
    EXPECT_TRUE(px.has_value());
    return px ? *px : ui::Pixels{};
  }

  SDL_Renderer* renderer = nullptr;
  SpriteRegistry registry;
  std::unique_ptr<ui::TextureLibrary> library;
  std::unique_ptr<SpriteFactory> factory;

 private:
  SDL_Surface* surface_ = nullptr;
};

TEST_F(SpriteFactoryTest, RegisteredRecipesAreDrawnAtTheirSizeWithThePensInk) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  factory->setInk(kInk);
  factory->addRecipe("disc", 64, 48, [](SpritePen& p) { p.shape(pen::circle({32, 24}, 20), kFill, 6); });
  factory->addRecipe("bar", 16, 8, [](SpritePen& p) { p.fill(pen::roundRect(0, 0, 16, 8, 2), kFill); });
  EXPECT_TRUE(factory->hasRecipe("disc"));
  // The result is the number of recipes that failed, so 0 is success.
  EXPECT_EQ(factory->generateNamed(), 0);
  EXPECT_EQ(registry.size(), 2u);

  auto s = library->sprite("disc");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 48);
  ui::Pixels px = pixelsOf("disc");
  ASSERT_EQ(px.width, 64);
  EXPECT_TRUE(testing::nearColor(px.at(32, 24), kFill, 12)) << testing::hex(px.at(32, 24));
  // The circle's top edge is at y = 24 - 20 = 4, so y = 5 falls in the outline. The tolerance is
  // wider than for the fill because the point is close to the edge.
  EXPECT_TRUE(testing::nearColor(px.at(32, 5), kInk, 40)) << "outlined in the ink: " << testing::hex(px.at(32, 5));
  // The lowest byte of a packed pixel is its alpha.
  EXPECT_EQ(px.at(2, 2) & 0xFF, 0u) << "transparent outside the drawing";
}

TEST_F(SpriteFactoryTest, UnknownNamesBadRecipesAndEmptyIconsAreRefusedWithOneLineEach) {
  Engine engine;
  GameObject& bare = engine.scene().createObject("bare");
  testing::LogCapture logs;
  // Two recipes are refused on registration, one for a width of 0 and one for a missing function.
  // The three calls after them fail for an unknown name, an object with nothing to draw and a null
  // object.
  factory->addRecipe("flat", 0, 8, [](SpritePen&) {});
  factory->addRecipe("blank", 8, 8, nullptr);
  EXPECT_FALSE(factory->hasRecipe("flat"));
  EXPECT_FALSE(factory->hasRecipe("blank"));
  EXPECT_FALSE(factory->generate("no_such_drawing"));
  EXPECT_FALSE(factory->renderIcon({"icon_of_nothing", &bare}));
  EXPECT_FALSE(factory->renderIcon({"icon_of_null", nullptr}));
  ASSERT_EQ(logs.errors(), 5) << logs.text();
  const char* named[] = {"flat", "blank", "no_such_drawing", "icon_of_nothing", "icon_of_null"};
  // The log lines must come in the order of the calls, each naming what was refused.
  for (size_t i = 0; i < 5; ++i) EXPECT_NE(logs.errorLines()[i].find(named[i]), std::string::npos) << logs.text();
  EXPECT_EQ(registry.size(), 0u);
  EXPECT_EQ(factory->generateNamed(), 0) << "nothing registered, nothing to fail";
}

TEST_F(SpriteFactoryTest, OnDemandANamedSpriteIsDrawnTheFirstTimeItIsAskedForAndTheDrawingKeepsItsTarget) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  int drawn = 0;
  // Counts its runs, so the test can tell a drawing that is kept from one that is made again.
  factory->addRecipe("disc", 64, 48, [&](SpritePen& p) {
    ++drawn;
    p.fill(pen::circle({32, 24}, 20), kFill);
  });
  factory->generateOnDemand();
  // `has` only looks and does not trigger the drawing, unlike `sprite` below.
  EXPECT_FALSE(library->has("disc")) << "nothing is made before it is asked for";

  // A frame that draws into a texture of its own asks for the sprite midway.
  SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 16, 16);
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  // Making a sprite means switching the renderer to another target. If the old one were not put
  // back, the rest of the frame would land in the sprite's texture.
  ASSERT_EQ(SDL_SetRenderTarget(renderer, frame), 0);
  auto s = library->sprite("disc");
  EXPECT_EQ(SDL_GetRenderTarget(renderer), frame) << "the frame goes on drawing where it was";
  // Returns to the surface before the texture that was the target is destroyed.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_DestroyTexture(frame);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 64);
  EXPECT_TRUE(testing::nearColor(pixelsOf("disc").at(32, 24), kFill, 12));
  EXPECT_TRUE(registry.has("disc"));
  library->sprite("disc");
  EXPECT_EQ(drawn, 1) << "made once";

  // A name without a recipe is simply not found.
  testing::LogCapture logs;
  EXPECT_FALSE(library->sprite("no_such_drawing"));
  EXPECT_EQ(logs.errors(), 0) << logs.text();

  // Gone with its factory: the library finds only what was made.
  factory.reset();
  EXPECT_TRUE(library->sprite("disc"));
  EXPECT_FALSE(library->sprite("other"));
  // A maker that cannot make a name is asked about it once, not on every frame.
  int asked = 0;
  // The comma counts the call and then answers false. "other" was already missed above without a
  // maker, yet the new maker still gets its one chance at it.
  library->setMaker([&](std::string_view) { return ++asked, false; });
  EXPECT_FALSE(library->sprite("other"));
  EXPECT_FALSE(library->sprite("other"));
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace rf
