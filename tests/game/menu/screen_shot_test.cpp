// Thumbnails: a request is drawn once from the scene's main camera at the asked size and
// written into the data folder under its slot, overwriting the last one; bad requests and
// scenes without a camera write nothing.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/startup/game_bootstrap.h"
#include "game/startup/screen_shot_drawer.h"
#include "tests/support/temp_dir.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

/// Width and height from a PNG's header; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& file) {
  // A missing file leaves the stream empty and the vector with it, so it ends in the size check
  // below and gives zeros.
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  // 24 bytes reach just past the height: 8 of signature, 8 of chunk length and type, then 4 for
  // each dimension.
  if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {0, 0};
  // PNG stores numbers with the highest byte first, so the bytes 0, 0, 0, 200 read as 200 whatever
  // the machine's own order.
  auto be = [&](size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  return {be(16), be(20)};
}

class ScreenShot : public ::testing::Test {
 protected:
  // The surface is only 64 by 64, smaller than the pictures asked for, so a file of 200 by 200
  // shows that the size comes from the request and not from the window.
  ScreenShot() : game(options()) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    library = std::make_unique<ui::TextureLibrary>(renderer);
    world = std::make_unique<SdlWorldRenderer>(renderer, *library);
  }
  // Users go before what they use: the world renderer holds the library, the library's textures
  // belong to the renderer, and the software renderer draws into the surface.
  ~ScreenShot() override {
    world.reset();
    library.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  GameBootstrapOptions options() {
    GameBootstrapOptions o;
    o.dataDir = dir.path();
    return o;
  }
  TakeScreenShot& shots() { return *TakeScreenShot::instance(game.engine()); }

  // Declared before the game, because members are built in this order and options() reads the
  // folder's path while the game is being made.
  TempDir dir;
  GameBootstrap game;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::TextureLibrary> library;
  std::unique_ptr<SdlWorldRenderer> world;
};

TEST_F(ScreenShot, ARequestIsDrawnOnceAtItsSizeIntoItsSlot) {
  ASSERT_NE(renderer, nullptr);
  // Entering a level gives the scene the main camera that the drawing needs.
  game.enterGameplay(*game.catalogue().findLevel(0));
  game.loop().frame();
  EXPECT_FALSE(drawScreenShot(shots(), *world, game.engine().scene())) << "nothing asked";
  shots().TakeScreenShotStatic(200, 200, 2);
  ASSERT_TRUE(shots().pending());
  EXPECT_TRUE(drawScreenShot(shots(), *world, game.engine().scene()));
  EXPECT_FALSE(shots().pending());
  EXPECT_EQ(pngSize(dir.path() / "ScreenShot_2.png"), (std::pair<uint32_t, uint32_t>{200, 200}));
  // The same slot again, another size: overwritten.
  shots().TakeScreenShotStatic(120, 80, 2);
  EXPECT_TRUE(drawScreenShot(shots(), *world, game.engine().scene()));
  EXPECT_EQ(pngSize(dir.path() / "ScreenShot_2.png"), (std::pair<uint32_t, uint32_t>{120, 80}));
  EXPECT_FALSE(drawScreenShot(shots(), *world, game.engine().scene())) << "drawn once";
}

TEST_F(ScreenShot, BadRequestsAndCameralessScenesWriteNothing) {
  // A width of 0 is refused when asked, so nothing is left pending for the drawer.
  shots().TakeScreenShotStatic(0, 200, 1);
  EXPECT_FALSE(shots().pending());
  // This scene has no camera: the failure now comes at drawing time, and the request must still be
  // dropped there.
  game.engine().loadScene("empty");
  shots().TakeScreenShotStatic(200, 200, 1);
  EXPECT_FALSE(drawScreenShot(shots(), *world, game.engine().scene()));
  EXPECT_FALSE(shots().pending()) << "a failed request is not retried forever";
  EXPECT_FALSE(fs::exists(dir.path() / "ScreenShot_1.png"));
}

}  // namespace
}  // namespace rf::testing
