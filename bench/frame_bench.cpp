// One frame of the gameplay scene in the middle of a dismount: the engine's frame (physics
// steps, updates, sequences) plus drawing the world at 720x1280 into an off-screen image,
// through SDL's software renderer (no display needed; RAGFALL_FRAME_DRIVER=opengl draws
// with a hidden window's renderer instead, under a display or xvfb-run). Reports the
// median and the 99th percentile of the frame, and beside them the same for the physics
// step alone and for the engine frame without drawing. Goal: median frame at most 4 ms.
//
// The dismount runs from half a second to four and a half seconds after a full-power
// launch, then starts again (untimed), so every sample is mid-flight or mid-tumble.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/sdl/window.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/presentation.h"
#include "game/startup/game_bootstrap.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using rf::bench::PhysicsStepEnd;
using rf::bench::PhysicsStepStart;

constexpr int kWidth = 720, kHeight = 1280;
constexpr double kFrom = 0.5, kTo = 4.5;  // seconds after the launch

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

/// Where the frames are drawn: a software renderer on a plain surface, or a hidden
/// window's renderer filling a target texture.
class Canvas {
 public:
  Canvas() {
    const char* driver = std::getenv("RAGFALL_FRAME_DRIVER");
    if (driver && std::string(driver) != "software") {
      rf::WindowConfig config;
      config.width = kWidth;
      config.height = kHeight;
      config.hidden = true;
      config.vsync = false;
      config.targetFps = 0;
      config.renderDriver = driver;
      window_ = rf::Window::open(config);
      if (window_) {
        renderer_ = window_->renderer();
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        SDL_SetRenderTarget(renderer_, target_);
        name_ = window_->rendererName();
        return;
      }
    }
    // The layout of a desktop window's own surface.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    name_ = "software";
  }
  ~Canvas() {
    if (target_) SDL_DestroyTexture(target_);
    if (surface_) {
      SDL_DestroyRenderer(renderer_);
      SDL_FreeSurface(surface_);
    }
  }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& name() const { return name_; }
  /// Waits until the drawing is really done (a GPU renderer queues it).
  void finish() {
    if (!window_) return;
    uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  }

 private:
  std::unique_ptr<rf::Window> window_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;
  std::string name_;
};

/// A dismount on one level kept between kFrom and kTo seconds after its launch.
class MidDismount {
 public:
  explicit MidDismount(int level) : level_(level) {
    dir_ = rf::bench::scratchFolder("frame");
    fs::remove_all(dir_);
    rf::GameBootstrapOptions options;
    options.seed = 1;
    options.dataDir = dir_;
    game_ = std::make_unique<rf::GameBootstrap>(options);
    end_ = &game_->engine().emplace<PhysicsStepEnd>();
    restart();
  }
  ~MidDismount() {
    game_.reset();
    fs::remove_all(dir_);
  }
  rf::GameBootstrap& game() { return *game_; }
  bool ok() const { return ok_; }
  double physicsSeconds() const { return end_->seconds; }

  /// Starts the dismount over once it has run past kTo.
  void keepMidFlight() {
    if (game_->engine().time().time() - launchedAt_ >= kTo) restart();
  }

 private:
  void restart() {
    rf::Level* level = game_->catalogue().findLevel(level_);
    ok_ = level != nullptr;
    if (!ok_) return;
    game_->player().setLastDoll(0);
    game_->player().setLastVehicle(-1);
    game_->player().setLastKit(-1);
    game_->enterGameplay(*level);
    auto state = [this] { return game_->controller() ? game_->controller()->State() : rf::GAMESTATE::JUST_LOADED; };
    ok_ = game_->loop().runUntil([&] { return state() == rf::GAMESTATE::PREGAME_READY; }, 2);
    if (!ok_) return;
    game_->engine().scene().createObject("PhysicsStepStart").addComponent<PhysicsStepStart>().mark = &end_->mark;
    end_->armed = true;
    game_->controller()->startSimulate(1.0f);
    launchedAt_ = game_->engine().time().time();
    game_->loop().advance(kFrom);
  }

  int level_;
  fs::path dir_;
  std::unique_ptr<rf::GameBootstrap> game_;
  PhysicsStepEnd* end_ = nullptr;
  double launchedAt_ = 0;
  bool ok_ = false;
};

void report(benchmark::State& state, const std::vector<double>& frame, const std::vector<double>& physics) {
  state.counters["median_ms"] = percentile(frame, 0.5) * 1000;
  state.counters["p99_ms"] = percentile(frame, 0.99) * 1000;
  state.counters["physics_median_ms"] = percentile(physics, 0.5) * 1000;
  state.counters["physics_p99_ms"] = percentile(physics, 0.99) * 1000;
}

/// `draw`: the world is drawn after each engine frame.
void frames(benchmark::State& state, bool draw) {
  rf::log::setSink([](rf::log::Kind, std::string_view) {});
  Canvas canvas;
  if (!canvas.renderer()) {
    state.SkipWithError("no renderer");
    return;
  }
  MidDismount run(static_cast<int>(state.range(0)));
  rf::ui::TextureLibrary library(canvas.renderer());
  rf::SpriteRegistry registry;
  rf::SdlWorldRenderer world(canvas.renderer(), library);
  {
    rf::SpriteFactory factory(canvas.renderer(), library, registry);
    rf::registerPresentation({nullptr, &factory, &world.effectLooks()});
    factory.generateNamed();
  }
  std::vector<double> frame, physics;
  size_t drawn = 0, triangles = 0;
  for (auto _ : state) {
    run.keepMidFlight();
    if (!run.ok()) {
      state.SkipWithError("the level could not be set up");
      break;
    }
    const double physicsBefore = run.physicsSeconds();
    const auto t0 = Clock::now();
    run.game().loop().frame();
    if (draw) {
      world.drawScene(run.game().engine().scene());
      canvas.finish();
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    frame.push_back(s);
    physics.push_back(run.physicsSeconds() - physicsBefore);
    drawn += static_cast<size_t>(world.lastStats().drawn);
    triangles += world.lastStats().triangles;
  }
  report(state, frame, physics);
  if (draw && !frame.empty()) {
    state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(frame.size());
    state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(frame.size());
    state.SetLabel(canvas.name());
  }
  rf::log::setSink({});
}

void updateAndDraw(benchmark::State& state) { frames(state, true); }
void updateOnly(benchmark::State& state) { frames(state, false); }

// Level 0: the stairs and their saw (blood); level 2: the meteor slides (explosions).
BENCHMARK(updateAndDraw)->Arg(0)->Arg(2)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(updateOnly)->Arg(0)->Arg(2)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
