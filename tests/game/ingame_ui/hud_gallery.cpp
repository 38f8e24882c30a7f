// Draws every in-game screen and panel over the running game into PNG files, for a person
// to look at: the props state, the flight row, the countdown, pause, both hero panels,
// the rate dialog, the mini map, the results with the double offer, the badge, a locked
// level, the level board, the ad countdown and the mission-complete panel, and the
// results in other languages.
//
//   hud_gallery --out DIR [--lang CODE]
//
// SDL's software renderer draws into a plain surface: no display is needed.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/ad_provider.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/sdl_painter.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "engine/ui/ui_root.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/ingame_ui/endgame_ui_controller.h"
#include "game/ingame_ui/ingame_services.h"
#include "game/ingame_ui/ingame_ui.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/presentation.h"
#include "game/startup/catalogue_icons.h"
#include "game/startup/game_bootstrap.h"

namespace fs = std::filesystem;

namespace {

// The surface and the interface's window share this one size, so tap() can hand a widget's centre
// straight to the pointer entry, without the fit conversion that the test fixture makes.
constexpr int kW = 720, kH = 1280;

// Claims to have an ad ready and to show it, yet drops the Action it is given. Nothing reports the
// ad as finished, which leaves time to draw the countdown.
class HeldInterstitial : public rf::LocalAdProvider {
 public:
  bool isInterstitialReady() const override { return true; }
  bool showInterstitial(Action) override { return true; }
};

class Board : public rf::LevelBoards {
 public:
  // The same eleven rows for each level, best first: row i scores 12000 - 850 * i, from 12000 for
  // u0 down to 3500 for u10. The loop's bound has to match the number of names.
  std::vector<rf::BoardEntry> boardForLevel(int) const override {
    std::vector<rf::BoardEntry> rows;
    const char* names[] = {"Mira", "Tobin", "Ada", "Quill", "Juno", "Pax", "Lark", "Rook", "Sage", "Vex", "Wren"};
    for (int i = 0; i < 11; ++i) rows.push_back({"u" + std::to_string(i), names[i], 12000 - i * 850});
    return rows;
  }
};

class SignedIn : public rf::LocalOnlineScores {
 public:
  // Has to be one of Board's ids: u3 is its fourth row, with 9450 points, so the signed-in player
  // is on the board.
  std::string localUserID() const override { return "u3"; }
};

/// One game with its interface, drawn by the software renderer.
struct Gallery {
  // Sprites and catalogue icons are generated before the level is entered and the interface
  // installed. levelID has to be in the catalogue, since the found level is dereferenced here.
  Gallery(SDL_Renderer* r, const fs::path& data, const std::string& lang, int levelID)
      : renderer(r), game(options(data, lang)), text(r), sprites(r), world(r, sprites), painter(r, text, &sprites) {
    ui.setWindowSize(kW, kH);
    rf::SpriteFactory factory(r, sprites, registry);
    rf::registerPresentation({nullptr, &factory, &world.effectLooks()});
    factory.generateNamed();
    factory.generateIcons(rf::catalogueIcons(game.catalogue()));
    world.setTargetSize("minimap", 556, 356);
    game.enterGameplay(*game.catalogue().findLevel(levelID));
    hud = rf::installIngameUi(game.engine().scene(), ui.root(), game.controller());
    until([this] { return gc().State() == rf::GAMESTATE::PREGAME_READY; }, 2);
    frames(30);
  }
  // Static because the initialiser list calls it while the object is still being built. The fixed
  // seed starts each gallery from the same random state.
  static rf::GameBootstrapOptions options(const fs::path& data, const std::string& lang) {
    rf::GameBootstrapOptions o;
    o.seed = 3;
    o.dataDir = data;
    o.lang = lang;
    return o;
  }
  rf::GameController& gc() { return *game.controller(); }
  // The game steps first, so the interface sees this frame's state and time scale. It gets scaled
  // and unscaled time: at half speed 1/120 s and 1/60 s.
  void frame() {
    const float dt = 1.0f / 60.0f;
    game.loop().frame();
    ui.update(dt * game.engine().time().timeScale(), dt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Tests the condition before each frame, so one that already holds costs no frame. It gives up
  // without a word after seconds * 60 frames, 300 for 5 s.
  void until(const std::function<bool()>& p, double seconds) {
    for (int i = 0; i < seconds * 60 && !p(); ++i) frame();
  }
  // A missing widget is only reported on stderr. main() ignores the result and goes on, so that
  // message is the sign that a later picture may show the wrong screen.
  bool tap(const std::string& name) {
    auto at = ui.visibleCentre(name);
    if (!at) {
      std::fprintf(stderr, "gallery: no shown '%s'\n", name.c_str());
      return false;
    }
    ui.pointerDown(*at);
    ui.pointerUp(*at);
    return true;
  }
  // Draws the world first and the interface over it, then reads the pixels back. It advances
  // nothing, so a change made by a tap needs its frames run before this call.
  void shoot(const fs::path& path) {
    SDL_SetRenderDrawColor(renderer, 26, 28, 36, 255);
    SDL_RenderClear(renderer);
    world.drawScene(game.engine().scene());
    painter.draw(ui);
    if (!rf::ui::captureToPng(renderer, path.string()))
      std::fprintf(stderr, "gallery: %s not written\n", path.c_str());
    else
      std::printf("%s\n", path.c_str());
  }
  // Removes the doll so that the dismount ends when this method says so. The points are split
  // 60/20/10/10 to fill several result rows: 9000 gives 5400, 1800, 900 and 900. Integer division
  // can lose a few points unless the total is a multiple of ten.
  void endWith(int64_t points) {
    if (rf::Doll* d = gc().currentDoll.get()) game.engine().scene().destroy(d->gameObject());
    gc().currentDoll.reset();
    frame();
    gc().setState(rf::GAMESTATE::SIMULATING);
    gc().score.addScore(points * 6 / 10, rf::SCORE_TYPE::DAMAGE);
    gc().score.addScore(points * 2 / 10, rf::SCORE_TYPE::AIR);
    gc().score.addScore(points / 10, rf::SCORE_TYPE::FLIP);
    gc().score.addScore(points / 10, rf::SCORE_TYPE::BONEBREAK);
    gc().endGame();
    frame();
  }

  // Construction follows this order, not the initialiser list: world needs sprites, and painter
  // needs text and sprites. Destruction runs backwards, so the interface goes before the game.
  SDL_Renderer* renderer;
  rf::GameBootstrap game;
  rf::ui::TextRenderer text;
  rf::ui::TextureLibrary sprites;
  rf::SpriteRegistry registry;
  rf::SdlWorldRenderer world;
  rf::ui::SdlPainter painter;
  rf::ui::UiRoot ui;
  rf::IngameUi hud;
};

}  // namespace

// Each block below builds its own game in its own data folder, so nothing stored for one set of
// pictures reaches the next. Returns 2 for bad arguments and 1 without a renderer; a picture that
// could not be written still ends in 0.
int main(int argc, char** argv) {
  fs::path out = "hud_gallery";
  std::string lang = "en";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--lang" && i + 1 < argc)
      lang = argv[++i];
    else {
      std::fprintf(stderr, "usage: hud_gallery --out DIR [--lang CODE]\n");
      return 2;
    }
  }
  fs::create_directories(out);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  const fs::path data = fs::temp_directory_path() / ("ragfall-gallery-" + std::to_string(::getpid()));
  {
    // The process id keeps parallel runs apart, but ids come round again, so whatever an earlier
    // run left is cleared first.
    fs::remove_all(data);
    Gallery g(r, data / "a", lang, 0);
    g.tap("propsButton");
    g.frames(20);
    g.shoot(out / "props.png");
    g.tap("ready");
    g.frames(5);
    g.tap("tryDollButton");
    g.frames(5);
    g.shoot(out / "try_hero.png");
    g.tap("closeTryButton");
    g.gc().SetDollInfo(5, "Spear Stick");
    g.gc().OnDollInfoButton();
    g.frames(3);
    g.shoot(out / "hero_info.png");
    g.tap("closeInfoButton");
    g.tap("viewMapButton");
    g.frames(3);
    g.shoot(out / "mini_map.png");
    // The same button closes the map again, which keeps it out of the pictures that follow.
    g.tap("viewMapButton");
    // The fifth dismount's end asks.
    g.game.player().set(rf::keys::PlayCountForRate, 4);
    g.game.player().set(rf::keys::RateType, 0);
    g.gc().CheckShowRate();
    g.frames(3);
    g.shoot(out / "rate.png");
    g.tap("rateLaterButton");
    g.tap("pauseButton");
    g.frames(3);
    g.shoot(out / "pause.png");
    g.tap("resumeButton");
  }
  {
    // A hero on a vehicle with a kit: the whole flight row.
    Gallery g(r, data / "b", lang, 0);
    g.gc().createDoll(1, false);
    g.gc().createVehicle(0);
    g.gc().createKit(0);
    g.frames(10);
    g.shoot(out / "hero_ready.png");
    g.gc().startSimulate(0.7f);
    // 70 frames are about 1.17 s, past the first second of flight in which the reset button stays
    // hidden.
    g.frames(70);
    g.shoot(out / "flight_row.png");
  }
  {
    // The countdown, with no doll that could move again and stop it.
    Gallery g(r, data / "e", lang, 0);
    if (rf::Doll* d = g.gc().currentDoll.get()) g.game.engine().scene().destroy(d->gameObject());
    g.gc().currentDoll.reset();
    g.frame();
    g.gc().setState(rf::GAMESTATE::SIMULATING);
    g.gc().startCountEndGame();
    g.frames(60 + 65);
    g.shoot(out / "countdown.png");
  }
  {
    // A locked level with a big new best, the board, and a signed-in player.
    Board board;
    SignedIn me;
    Gallery g(r, data / "c", lang, 1);
    rf::IngameServices::of(g.game.engine()).setBoards(&board);
    rf::IngameServices::of(g.game.engine()).setScores(&me);
    g.game.player().setUserDisplayName("Tester");
    g.endWith(9000);
    g.frames(40);
    g.shoot(out / "results_counting.png");
    g.until([&] { return g.hud.endgame->endButtonsShown(); }, 5);
    g.frames(30);
    g.shoot(out / "results_locked.png");
  }
  {
    HeldInterstitial network;
    Gallery g(r, data / "d", lang, 0);
    g.game.engine().emplace<rf::AdMediationBridge>(network, &g.game.services());
    // The level's unlock mission reached: the results show the mission-complete panel.
    rf::Level* level = g.gc().currentLevel.get();
    const rf::UnlockMission& um = level->specialUnlock;
    // Writes the required count directly, before endWith(), so the mission is already reached when
    // the dismount ends.
    g.game.store().setInt(um.prefKey(), um.requireTime);
    g.endWith(2500);
    g.until([&] { return g.hud.endgame->paidCount() > 0; }, 5);
    g.frames(80);
    g.shoot(out / "ad_countdown.png");
    // Puts the game's own ad provider back while the local one still exists.
    g.game.engine().emplace<rf::AdMediationBridge>(g.game.ads(), &g.game.services());
  }
  fs::remove_all(data);
  // The galleries are gone by now, and the renderer draws into the surface, so it is destroyed
  // before the surface is freed.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  return 0;
}
