// Looks at the drawn game without a window: loads the content through the real start-up,
// spawns each level with the stick doll, lets the physics run, and writes what the
// gameplay camera sees at 720x1280 as PNG files, with a sheet of every generated sprite.
//
//   world_viewer --out /tmp/shots [--level N] [--doll N] [--vehicle N] [--launch S]
//
// Software rendering into a plain surface: no display is needed.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/texture_provider.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "tests/engine/render/sdl/game_sprites.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path out = "world_shots";
  int level = -1;  // every level
  int doll = 0;
  int vehicle = -1;
  /// Seconds after the launch of the mid-dismount shot.
  double launch = 1.5;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--out" && (v = next())) o.out = v;
    else if (a == "--level" && (v = next())) o.level = std::atoi(v);
    else if (a == "--doll" && (v = next())) o.doll = std::atoi(v);
    else if (a == "--vehicle" && (v = next())) o.vehicle = std::atoi(v);
    else if (a == "--launch" && (v = next())) o.launch = std::atof(v);
    else {
      std::fprintf(stderr, "usage: world_viewer --out DIR [--level N] [--doll N] [--vehicle N] [--launch S]\n");
      return false;
    }
  }
  return true;
}

/// A quarter-size copy of every shot, one row per level, for looking at them together.
struct Overview {
  static constexpr int kW = 180, kH = 320, kCols = 3, kRows = 5;
  SDL_Texture* sheet = nullptr;
  int next = 0;
};

bool shoot(rf::SdlWorldRenderer& world, rf::GameBootstrap& game, SDL_Surface* surface, Overview& overview,
           const fs::path& path) {
  world.drawScene(game.engine().scene());
  const auto& s = world.lastStats();
  std::printf("%s: %d drawn, %d culled, %zu triangles, %d batches\n", path.filename().c_str(), s.drawn, s.culled,
              s.triangles, s.batches);
  // Which effects are alive, to tell a busy picture from a busy game.
  std::map<std::string, std::pair<int, size_t>> effects;
  for (const rf::ParticleSystem* ps : game.engine().scene().findComponents<rf::ParticleSystem>()) {
    auto& e = effects[ps->effect];
    ++e.first;
    e.second += ps->particleCount();
  }
  for (const auto& [name, e] : effects)
    if (e.second > 0) std::printf("  %s: %d systems, %zu particles\n", name.c_str(), e.first, e.second);
  SDL_Renderer* r = world.renderer();
  if (overview.sheet && overview.next < Overview::kCols * Overview::kRows) {
    if (SDL_Texture* shot = SDL_CreateTextureFromSurface(r, surface)) {
      SDL_SetTextureScaleMode(shot, SDL_ScaleModeLinear);
      SDL_SetRenderTarget(r, overview.sheet);
      SDL_Rect dst{(overview.next % Overview::kCols) * Overview::kW, (overview.next / Overview::kCols) * Overview::kH,
                   Overview::kW, Overview::kH};
      SDL_RenderCopy(r, shot, nullptr, &dst);
      SDL_SetRenderTarget(r, nullptr);
      SDL_DestroyTexture(shot);
    }
    ++overview.next;
  }
  return rf::captureTargetPng(r, nullptr, path.string());
}

/// Every generated sprite on a grey sheet, 8 to a row, each in a 160 px cell.
bool spriteSheet(SDL_Renderer* r, rf::ui::TextureLibrary& lib, const rf::SpriteRegistry& reg, const fs::path& path) {
  const int cell = 160, cols = 8;
  const int rows = (static_cast<int>(reg.size()) + cols - 1) / cols;
  SDL_Texture* sheet = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, cell * cols, cell * rows);
  if (!sheet) return false;
  SDL_SetRenderTarget(r, sheet);
  SDL_SetRenderDrawColor(r, 150, 160, 170, 255);
  SDL_RenderClear(r);
  int i = 0;
  for (const std::string& name : reg.names()) {
    auto sp = lib.sprite(name);
    int x = (i % cols) * cell, y = (i / cols) * cell;
    ++i;
    SDL_SetRenderDrawColor(r, (i % 2) ? 140 : 160, 150, 165, 255);
    SDL_Rect bg{x, y, cell, cell};
    SDL_RenderFillRect(r, &bg);
    if (!sp) continue;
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
  const fs::path data = fs::temp_directory_path() / ("ragfall-viewer-" + std::to_string(::getpid()));
  fs::remove_all(data);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    rf::GameBootstrapOptions options;
    options.seed = 7;
    options.dataDir = data;
    rf::GameBootstrap game(options);
    rf::ui::TextureLibrary library(renderer);
    rf::SpriteRegistry registry;
    rf::SpriteFactory factory(renderer, library, registry);
    int failed = factory.generateNamed() + factory.generateIcons(rf::testing::catalogueIcons(game.catalogue()));
    std::printf("%zu sprites, %d failed\n", registry.size(), failed);
    if (!spriteSheet(renderer, library, registry, o.out / "sprites.png")) status = 1;

    rf::SdlWorldRenderer world(renderer, library);
    Overview overview;
    overview.sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       Overview::kW * Overview::kCols, Overview::kH * Overview::kRows);
    for (const auto& ref : game.catalogue().levelList) {
      rf::Level* level = ref.get();
      if (!level || (o.level >= 0 && level->levelID != o.level)) continue;
      game.player().setLastDoll(o.doll);
      game.player().setLastVehicle(o.vehicle);
      game.player().setLastKit(-1);
      game.enterGameplay(*level);
      auto& loop = game.loop();
      const std::string stem = "level" + std::to_string(level->levelID);
      if (!loop.runUntil([&] { return game.controller() && game.controller()->State() == rf::GAMESTATE::PREGAME_READY; },
                         2)) {
        std::fprintf(stderr, "%s: not ready\n", stem.c_str());
        status = 1;
        continue;
      }
      loop.advance(1.0);
      if (!shoot(world, game, surface, overview, o.out / (stem + "_ready.png"))) status = 1;
      game.controller()->startSimulate(1.0f);
      loop.advance(o.launch);
      if (!shoot(world, game, surface, overview, o.out / (stem + "_flight.png"))) status = 1;
      loop.advance(3.0);
      if (!shoot(world, game, surface, overview, o.out / (stem + "_late.png"))) status = 1;
    }
    if (overview.sheet) {
      if (!rf::captureTargetPng(renderer, overview.sheet, (o.out / "overview.png").string())) status = 1;
      SDL_DestroyTexture(overview.sheet);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  fs::remove_all(data);
  return status;
}
