// Looks at the drawn game: loads the content through the real start-up, spawns each level
// with a doll, lets the physics run, and writes what the gameplay camera sees at 720x1280
// as PNG files (ready, in flight, later), a quarter-size overview of them all and a sheet
// of every generated sprite.
//
//   world_viewer --out DIR [--level N] [--doll N] [--vehicle N] [--launch S] [--driver NAME]
//
// By default SDL's software renderer draws into a plain surface: no display is needed.
// `--driver opengl` draws with a hidden window's renderer instead (under a display or
// xvfb-run -s "-screen 0 720x1280x24").

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/platform/sdl/window.h"
#include "engine/render/particle_system.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/presentation.h"
#include "game/startup/catalogue_icons.h"
#include "game/startup/game_bootstrap.h"

namespace fs = std::filesystem;

namespace {

// The frame texture, the software surface and the hidden window are all created at this size.
constexpr int kW = 720, kH = 1280;

struct Options {
  fs::path out = "world_shots";
  int level = -1;  // every level
  int doll = 0;
  int vehicle = -1;
  /// Seconds after the launch of the in-flight shot.
  double launch = 1.5;
  std::string driver = "software";
};

// Each option takes its value from the following argument through `next`, which moves `i` on as it
// reads. An option that comes last without a value matches no branch and ends in the usage message
// like an unknown one, and main then exits with 2. Numbers are read by atoi and atof, so text that
// is not a number counts as 0.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--out" && (v = next()))
      o.out = v;
    else if (a == "--level" && (v = next()))
      o.level = std::atoi(v);
    else if (a == "--doll" && (v = next()))
      o.doll = std::atoi(v);
    else if (a == "--vehicle" && (v = next()))
      o.vehicle = std::atoi(v);
    else if (a == "--launch" && (v = next()))
      o.launch = std::atof(v);
    else if (a == "--driver" && (v = next()))
      o.driver = v;
    else {
      std::fprintf(stderr,
                   "usage: world_viewer --out DIR [--level N] [--doll N] [--vehicle N] [--launch S] [--driver NAME]\n");
      return false;
    }
  }
  return true;
}

/// The shots are drawn into `frame`; a quarter-size copy of each goes on the overview, one
/// row per level.
struct Shots {
  // The overview measures 3 x 180 by 5 x 320, that is 540x1600. Three columns match the three
  // shots main takes of a level, which is what keeps each level on its own row; a fourth shot per
  // level would need kCols changed too.
  static constexpr int kCellW = 180, kCellH = 320, kCols = 3, kRows = 5;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;
  SDL_Texture* overview = nullptr;
  // The next free cell, counted row by row: 4 means column 1, row 1, so the copy goes to (180,
  // 320).
  int next = 0;
};

// Draws the scene into `frame`, prints its figures, writes the PNG and then adds the small copy.
// The result speaks for the PNG alone; a missing or full overview does not make the shot fail.
bool shoot(rf::SdlWorldRenderer& world, rf::GameBootstrap& game, Shots& shots, const fs::path& path) {
  SDL_Renderer* r = shots.renderer;
  SDL_SetRenderTarget(r, shots.frame);
  world.drawScene(game.engine().scene());
  const auto& s = world.lastStats();
  std::printf("%s: %d drawn, %d culled, %zu triangles, %d batches\n", path.filename().c_str(), s.drawn, s.culled,
              s.triangles, s.batches);
  // Which effects are alive, to tell a busy picture from a busy game.
  std::map<std::string, std::pair<int, size_t>> effects;
  // Groups the systems by effect name: `first` counts systems and `second` sums their particles. A
  // new name starts at 0 and 0, and the map prints the names in sorted order.
  for (const rf::ParticleSystem* ps : game.engine().scene().findComponents<rf::ParticleSystem>()) {
    auto& e = effects[ps->effect];
    ++e.first;
    e.second += ps->particleCount();
  }
  for (const auto& [name, e] : effects)
    if (e.second > 0) std::printf("  %s: %d systems, %zu particles\n", name.c_str(), e.first, e.second);
  bool ok = rf::captureTargetPng(r, shots.frame, path.string());
  // From the sixteenth shot on, the PNG is still written and only the small copy is left out.
  if (shots.overview && shots.next < Shots::kCols * Shots::kRows) {
    // The target has to change before the copy, because SDL cannot read from a texture while
    // drawing into it.
    SDL_SetRenderTarget(r, shots.overview);
    SDL_Rect dst{(shots.next % Shots::kCols) * Shots::kCellW, (shots.next / Shots::kCols) * Shots::kCellH,
                 Shots::kCellW, Shots::kCellH};
    SDL_RenderCopy(r, shots.frame, nullptr, &dst);
    ++shots.next;
  }
  SDL_SetRenderTarget(r, nullptr);
  return ok;
}

/// Every generated sprite on a grey sheet, 8 to a row, each in a 160 px cell.
bool spriteSheet(SDL_Renderer* r, rf::ui::TextureLibrary& lib, const rf::SpriteRegistry& reg, const fs::path& path) {
  const int cell = 160, cols = 8;
  // Rounds up, so 17 sprites give (17 + 7) / 8 = 3 rows. An empty registry gives 0 rows; SDL
  // refuses a texture of no height and the sheet counts as failed.
  const int rows = (static_cast<int>(reg.size()) + cols - 1) / cols;
  SDL_Texture* sheet = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, cell * cols, cell * rows);
  if (!sheet) return false;
  SDL_SetRenderTarget(r, sheet);
  int i = 0;
  for (const std::string& name : reg.names()) {
    auto sp = lib.sprite(name);
    int x = (i % cols) * cell, y = (i / cols) * cell;
    // The red value alternates between 160 and 140 so that neighbouring cells can be told apart.
    // As the number of columns is even, the two shades form vertical stripes.
    SDL_SetRenderDrawColor(r, (i % 2) ? 140 : 160, 150, 165, 255);
    // Counted before the skip below, so a name without a sprite keeps an empty cell and the later
    // ones stay in their places.
    ++i;
    SDL_Rect bg{x, y, cell, cell};
    SDL_RenderFillRect(r, &bg);
    if (!sp) continue;
    // The smaller ratio fits the whole sprite into 150 px and keeps its proportions. A 300x100
    // sprite has ratios 0.5 and 1.5, so it is drawn 150x50 at offset (5, 55) in its cell. Sprites
    // smaller than the box are enlarged.
    float s = std::min(150.0f / sp->w, 150.0f / sp->h);
    SDL_Rect src{sp->x, sp->y, sp->w, sp->h};
    SDL_Rect dst{x + (cell - int(sp->w * s)) / 2, y + (cell - int(sp->h * s)) / 2, int(sp->w * s), int(sp->h * s)};
    SDL_RenderCopy(r, sp->texture, &src, &dst);
  }
  bool ok = rf::captureTargetPng(r, sheet, path.string());
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(sheet);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  fs::create_directories(o.out);
  // The process id keeps two viewers running at once out of each other's data. Clearing the
  // directory first removes anything left under the same id, so no old save reaches the game.
  const fs::path data = fs::temp_directory_path() / ("ragfall-viewer-" + std::to_string(::getpid()));
  fs::remove_all(data);

  std::unique_ptr<rf::Window> window;
  SDL_Surface* surface = nullptr;
  // Owned by main only in the software branch. In the other branch it is borrowed from `window`,
  // which must stay open for as long as anything draws.
  SDL_Renderer* renderer = nullptr;
  if (o.driver == "software") {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  } else {
    rf::WindowConfig config;
    config.width = kW;
    config.height = kH;
    config.hidden = true;
    config.vsync = false;
    config.renderDriver = o.driver;
    window = rf::Window::open(config);
    if (window) renderer = window->renderer();
  }
  if (!renderer) {
    std::fprintf(stderr, "no %s renderer: %s\n", o.driver.c_str(), SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // The inner block makes the game, the library, the factory and the world renderer go away
    // while the SDL renderer they were given still exists.
    rf::GameBootstrapOptions options;
    options.seed = 7;
    options.dataDir = data;
    rf::GameBootstrap game(options);
    rf::ui::TextureLibrary library(renderer);
    rf::SpriteRegistry registry;
    rf::SdlWorldRenderer world(renderer, library);
    rf::SpriteFactory factory(renderer, library, registry);
    rf::registerPresentation({nullptr, &factory, &world.effectLooks()});
    int failed = factory.generateNamed() + factory.generateIcons(rf::catalogueIcons(game.catalogue()));
    std::printf("%zu sprites, %d failed\n", registry.size(), failed);
    // A sprite that failed to generate also skips the sheet, but the level shots are still taken
    // and the failure shows only in the exit code.
    if (failed || !spriteSheet(renderer, library, registry, o.out / "sprites.png")) status = 1;

    Shots shots;
    shots.renderer = renderer;
    shots.frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    shots.overview = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       Shots::kCellW * Shots::kCols, Shots::kCellH * Shots::kRows);
    // SDL takes the scale mode from the source texture, so it is set on `frame`, which is shrunk
    // to a quarter for the overview.
    if (shots.frame) SDL_SetTextureScaleMode(shots.frame, SDL_ScaleModeLinear);
    for (const auto& ref : game.catalogue().levelList) {
      rf::Level* level = ref.get();
      if (!shots.frame || !level || (o.level >= 0 && level->levelID != o.level)) continue;
      // Set again before each level is entered, so every level starts from the choices on the
      // command line.
      game.player().setLastDoll(o.doll);
      game.player().setLastVehicle(o.vehicle);
      game.player().setLastKit(-1);
      game.enterGameplay(*level);
      auto& loop = game.loop();
      const std::string stem = "level" + std::to_string(level->levelID);
      // The controller is fetched anew on each call and may be null, in which case the level
      // counts as not ready yet.
      auto ready = [&] { return game.controller() && game.controller()->State() == rf::GAMESTATE::PREGAME_READY; };
      // A level that does not get ready takes no overview cells, so the next one moves up into its
      // row, and the run goes on with status 1.
      if (!loop.runUntil(ready, 2)) {
        std::fprintf(stderr, "%s: not ready\n", stem.c_str());
        status = 1;
        continue;
      }
      loop.advance(1.0);
      if (!shoot(world, game, shots, o.out / (stem + "_ready.png"))) status = 1;
      game.controller()->startSimulate(1.0f);
      loop.advance(o.launch);
      if (!shoot(world, game, shots, o.out / (stem + "_flight.png"))) status = 1;
      // The late shot comes 3 s after the one in flight, which is 4.5 s after the launch by
      // default.
      loop.advance(3.0);
      if (!shoot(world, game, shots, o.out / (stem + "_late.png"))) status = 1;
    }
    if (shots.overview && !rf::captureTargetPng(renderer, shots.overview, (o.out / "overview.png").string()))
      status = 1;
    // SDL frees a renderer's textures along with it, so these must be destroyed first.
    if (shots.overview) SDL_DestroyTexture(shots.overview);
    if (shots.frame) SDL_DestroyTexture(shots.frame);
  }
  // The renderer goes before the surface it draws into. With a window `surface` is null, and the
  // reset below does the clean-up.
  if (surface) {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  window.reset();
  // Done last, when the game that was given this directory has already been destroyed.
  fs::remove_all(data);
  return status;
}
