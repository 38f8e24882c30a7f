#include "app/window_game.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_runner.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/openal/openal_audio.h"
#include "engine/audio/synth/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/sdl/window.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/runtime_images.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/runtime_upload.h"
#include "engine/ui/sdl/sdl_painter.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "engine/ui/ui_root.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/level.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/ingame_ui/hud_notices.h"
#include "game/ingame_ui/ingame_ui.h"
#include "game/ingame_ui/ingame_ui_controller.h"
#include "game/ingame_ui/mini_map_panel.h"
#include "game/ingame_ui/power_bar.h"
#include "game/menu/menu_scene.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/presentation.h"
#include "game/services/ad_overlay.h"
#include "game/services/audio_ad_icon.h"
#include "game/services/consent_dialog.h"
#include "game/services/promotion_manager.h"
#include "game/startup/catalogue_icons.h"
#include "game/startup/game_bootstrap.h"
#include "game/startup/scene_flow.h"
#include "game/startup/screen_shot_drawer.h"

namespace rf {

namespace {

/// A scripted run moves the game on by exactly this much per frame, however fast the
/// machine draws, so a script plays the same dismount every time.
constexpr float kScriptFrameSeconds = 1.0f / 60.0f;
/// The longest frame a slow machine may hand the game at once.
constexpr double kLongestFrame = 0.1;
/// Time a loading-scene frame may spend rendering icons after it is shown.
constexpr double kIconSecondsPerFrame = 0.004;

SDL_Keycode keyFromScriptName(std::string_view name) {
  std::string n(name);
  return SDL_GetKeyFromName(n.c_str());
}

/// How long frames take, from present to present, told in the log: the first frame's time
/// since start-up once, the median and 99th percentile when the window closes.
class FrameTimes {
 public:
  void add(double seconds, std::chrono::steady_clock::time_point startedAt) {
    if (frames_++ == 0) {
      const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
      log::info("window: first frame shown {:.0f} ms after start-up", since * 1000);
      return;  // its time is the start-up's, not a frame's
    }
    const auto bin = static_cast<size_t>(std::clamp(seconds / kBinSeconds, 0.0, double(kBins - 1)));
    ++bins_[bin];
  }
  void report() const {
    const uint64_t n = frames_ > 1 ? frames_ - 1 : 0;
    if (n == 0) return;
    log::info("window: {} frames, median {:.1f} ms, 99% {:.1f} ms", frames_, quantile(n, 0.5) * 1000,
              quantile(n, 0.99) * 1000);
  }

 private:
  static constexpr double kBinSeconds = 0.0001;
  static constexpr size_t kBins = 2000;  // up to 0.2 s; longer frames count as that
  double quantile(uint64_t n, double q) const {
    const auto want = static_cast<uint64_t>(q * static_cast<double>(n - 1));
    uint64_t seen = 0;
    for (size_t i = 0; i < kBins; ++i)
      if ((seen += bins_[i]) > want) return (static_cast<double>(i) + 0.5) * kBinSeconds;
    return kBins * kBinSeconds;
  }
  std::vector<uint64_t> bins_ = std::vector<uint64_t>(kBins, 0);
  uint64_t frames_ = 0;
};

class WindowGame final : public ui::InputSink, public script::Host {
 public:
  WindowGame(const Options& o, std::unique_ptr<Window> window, bool scripted,
             std::chrono::steady_clock::time_point startedAt);
  ~WindowGame() override;

  int run(script::Runner* runner);

  // Input from the window.
  void onPointer(const ui::PointerEvent& e) override { ui_.pointer(e); }
  void onWheel(ui::Vec2 p, float steps) override { ui_.wheel(p, steps); }
  void onKey(const ui::KeyEvent& e) override;
  void onText(std::string_view t) override { ui_.text(t); }
  void onResize(int w, int h) override { ui_.setWindowSize(w, h); }
  void onAppPause(bool paused) override;
  /// The game stands still (and silent) in the background.
  void setPaused(bool paused);
  void onQuit() override { quit_ = true; }

  // What a script drives.
  std::optional<ui::Vec2> widgetCentre(std::string_view name) override { return ui_.visibleCentre(name); }
  void pointerDown(ui::Vec2 reference, bool secondary) override { pushMouse(reference, true, secondary); }
  void pointerUp(ui::Vec2 reference, bool secondary) override { pushMouse(reference, false, secondary); }
  void pointerMove(ui::Vec2 reference, bool secondary) override;
  void typeText(const std::string& utf8) override;
  void key(const std::string& name) override;
  void focus(bool gained) override;
  void screenshot(const std::string& path) override { pendingShot_ = path; }
  GAMESTATE state() const override;
  std::string sceneName() const override { return flow_.sceneName(); }
  double frameSeconds() const override { return kScriptFrameSeconds; }

 private:
  /// A scene was built: its interface, its sound and the window's title.
  void sceneBuilt();
  /// Brings the dismount back to PREGAME_READY so the setup can change; false if it cannot.
  bool toReady();
  /// The developer build's item keys.
  bool developerKey(const std::string& name);
  void cycleLevel();
  void cycleVehicle();
  void cycleDoll();
  void cycleKit();
  void togglePause();
  void notify(const std::string& text);
  void afterFrame();
  /// Makes the cross-promotion's downloaded picture a sprite, once it has arrived.
  void uploadPromotion();
  /// Renders pending icons for about `budgetSeconds` (at least one).
  /// Draws named sprites not yet made, then icons, for about `budgetSeconds`.
  void drawSomeSprites(double budgetSeconds);
  void draw();
  void takeScreenshot();
  void shareScreenshot();
  void pushMouse(ui::Vec2 reference, bool down, bool secondary);

  std::unique_ptr<Window> window_;  // first made, last gone: every texture below is its renderer's
  bool scripted_;
  GameBootstrap game_;
  ui::TextRenderer text_;
  ui::TextureLibrary sprites_;
  ui::RuntimeUploader pictures_;
  SpriteRegistry registry_;
  SdlWorldRenderer world_;
  std::unique_ptr<SpriteFactory> factory_;
  std::vector<std::string> namedToDraw_;
  size_t nextNamed_ = 0;
  std::vector<SpriteFactory::Icon> iconsToDraw_;
  size_t nextIcon_ = 0;
  int spritesFailed_ = 0;
  ui::SdlPainter painter_;
  ui::UiRoot ui_;
  SceneFlow flow_;
  /// The local ad network's full-screen ads, over every screen.
  std::unique_ptr<AdOverlay> adOverlay_;
  std::unique_ptr<AudioAdIcon> audioAdIcon_;
  std::unique_ptr<ConsentDialog> consentDialog_;
  OpenAlAudio* audio_ = nullptr;
  bool paused_ = false;
  bool quit_ = false;
  bool pauseNoted_ = false;
  std::string pendingShot_;
  bool pendingShare_ = false;
  bool promotionUploaded_ = false;
  std::string shotError_;
  std::chrono::steady_clock::time_point startedAt_;
  FrameTimes frameTimes_;
};

GameBootstrapOptions bootstrapOptions(const Options& o) {
  GameBootstrapOptions b;
  b.seed = o.seed;
  b.dataDir = o.dataDir;
  b.lang = o.lang;
  if (o.online) b.network = *o.online ? NetworkOverride::Online : NetworkOverride::Offline;
  if (o.clock) {
    const ClockStart& c = *o.clock;
    b.clockStart = LocalDateTime::make(c.year, c.month, c.day, c.hour, c.minute, c.second);
  }
  // Someone is watching: ads are the overlay with its countdown unless the settings say otherwise.
  b.adProvider = "local";
  b.gameServicesProvider = "local";
  return b;
}

WindowGame::WindowGame(const Options& o, std::unique_ptr<Window> window, bool scripted,
                       std::chrono::steady_clock::time_point startedAt)
    : window_(std::move(window)),
      scripted_(scripted),
      game_(bootstrapOptions(o)),
      text_(window_->renderer()),
      sprites_(window_->renderer()),
      world_(window_->renderer(), sprites_),
      painter_(window_->renderer(), text_, &sprites_),
      flow_(game_, ui_.root()) {
  ui_.setWindowSize(window_->pixelWidth(), window_->pixelHeight());

  // The sprites the game names are drawn the first time a frame asks for one; the others,
  // and then the icons of the items and levels, which only the menu and later screens
  // show, a few a frame while the loading scene runs (see drawSomeSprites). The clip
  // recipes came with the bootstrap.
  factory_ = std::make_unique<SpriteFactory>(window_->renderer(), sprites_, registry_);
  registerPresentation({nullptr, factory_.get(), &world_.effectLooks()});
  factory_->generateOnDemand();
  namedToDraw_ = factory_->recipeNames();
  iconsToDraw_ = catalogueIcons(game_.catalogue());
  world_.setTargetSize(kMiniMapTarget, kMiniMapWidth, kMiniMapHeight);

  // Sound: every clip the content names, played through OpenAL. The clips are made on
  // worker threads while the first frames are drawn (their lengths are known already);
  // each is heard from the frame it is ready.
  Engine& engine = game_.engine();
  AudioClipLibrary& clips = AudioClipLibrary::of(engine);
  std::vector<std::string> names;
  for (const auto& [name, clip] : clips.all()) names.push_back(name);
  ClipBank& bank = ClipBank::of(engine);
  bank.synthesiseInBackground(clips, names);
  audio_ = &engine.emplace<OpenAlAudio>(engine, bank);
  audio_->setMasterEnabled(game_.player().Sound());
  if (LocalAdNetwork* network = game_.startedAds().network)
    adOverlay_ = std::make_unique<AdOverlay>(*network, ui_.root());
  if (LocalAudioAd* audio = game_.startedAds().audio) audioAdIcon_ = std::make_unique<AudioAdIcon>(*audio, ui_.root());
  if (ConsentFlow* consent = game_.bridgeServices().consent)
    consentDialog_ = std::make_unique<ConsentDialog>(
        *consent, ui_.root(), [&catalogue = game_.catalogue()](const std::string& key) { return catalogue.text(key); });
  // Sharing takes the screen as drawn at the end of the frame.
  game_.services().shareHandler = [this] { pendingShare_ = true; };

  flow_.start();
  sceneBuilt();
  startedAt_ = startedAt;
}

WindowGame::~WindowGame() = default;

void WindowGame::sceneBuilt() {
  if (audio_) audio_->setMasterEnabled(game_.player().Sound());
  std::string title = "Ragfall";
  if (flow_.sceneName() == "gameplay")
    if (const Level* level = game_.catalogue().levelTemplate.get()) {
      const std::string name = level->displayName();
      title += " - " + (name.empty() ? "level " + std::to_string(level->levelID) : name);
    }
  window_->setTitle(title);
}

GAMESTATE WindowGame::state() const {
  GameController* gc = game_.controller();
  return gc ? gc->State() : GAMESTATE::JUST_LOADED;
}

void WindowGame::notify(const std::string& text) {
  if (IngameUIController* hud = flow_.hud().hud.get()) showToast(hud->notices, text);
}

bool WindowGame::toReady() {
  GameController* gc = game_.controller();
  if (!gc) return false;
  if (gc->State() == GAMESTATE::PAUSE) gc->resumeGame();
  if (gc->panelResetShown()) gc->SetDisablePanelReset();
  if (gc->State() == GAMESTATE::PREGAME_PROPS) gc->readySimulate();
  if (gc->State() == GAMESTATE::SIMULATING || gc->State() == GAMESTATE::POSTGAME) gc->resetSimulate();
  return gc->State() == GAMESTATE::PREGAME_READY;
}

/// The id after `current` in `ids` (the first when `current` is not there).
int nextId(const std::vector<int>& ids, int current) {
  auto it = std::find(ids.begin(), ids.end(), current);
  return it == ids.end() || std::next(it) == ids.end() ? ids.front() : *std::next(it);
}

std::vector<int> poolIds(const std::vector<Ref<InstantiateObject>>& pool, bool withNone) {
  std::vector<int> ids;
  if (withNone) ids.push_back(-1);
  for (const auto& item : pool)
    if (const InstantiateObject* i = item.get()) ids.push_back(i->id);
  return ids;
}

std::string itemName(const GameFlowData& catalogue, SHOP_TYPE type, int id) {
  if (id < 0) return catalogue.text("none");
  InstantiateObject* item = catalogue.findItem(type, id);
  return item && !item->itemName.empty() ? item->itemName : std::string(shopTypeName(type)) + std::to_string(id);
}

void WindowGame::cycleLevel() {
  const auto& list = game_.catalogue().levelList;
  std::vector<int> ids;
  for (const auto& l : list)
    if (const Level* level = l.get()) ids.push_back(level->levelID);
  if (ids.empty()) return;
  GameFlowData& catalogue = game_.catalogue();
  const Level* current = catalogue.levelTemplate.get();
  catalogue.levelTemplate = catalogue.findLevel(nextId(ids, current ? current->levelID : ids.back()));
  game_.sceneLoader().LoadGameplay();
}

void WindowGame::cycleVehicle() {
  GameController* gc = game_.controller();
  if (!gc || !toReady()) return;
  const int id = nextId(poolIds(game_.catalogue().vehiclePool, true), gc->lastVehicleID);
  gc->createVehicle(id);
  notify(game_.catalogue().text("vehicle") + ": " + itemName(game_.catalogue(), SHOP_TYPE::VEHICLE, id));
}

void WindowGame::cycleDoll() {
  GameController* gc = game_.controller();
  if (!gc || !toReady()) return;
  InstantiateObject* doll = gc->currentDoll.get();
  const int id = nextId(poolIds(game_.catalogue().dollPool, false), doll ? doll->id : 0);
  gc->createDoll(id, false);
  notify(game_.catalogue().text("doll") + ": " + itemName(game_.catalogue(), SHOP_TYPE::DOLL, id));
}

void WindowGame::cycleKit() {
  GameController* gc = game_.controller();
  if (!gc || !toReady()) return;
  InstantiateObject* kit = gc->currentKit.get();
  const int id = nextId(poolIds(game_.catalogue().kitPool, true), kit ? kit->id : -1);
  gc->createKit(id);
  notify(game_.catalogue().text("kit") + ": " + itemName(game_.catalogue(), SHOP_TYPE::KIT, id));
}

void WindowGame::togglePause() {
  GameController* gc = game_.controller();
  if (!gc) return;
  if (gc->State() == GAMESTATE::PAUSE) {
    gc->resumeGame();
  } else if (gc->State() != GAMESTATE::POSTGAME && gc->State() != GAMESTATE::JUST_LOADED) {
    // The results screen has no pause: resuming it would show it a second time.
    gc->pauseGame();
  }
}

void WindowGame::onKey(const ui::KeyEvent& e) {
  if (ui_.key(e)) return;
  GameController* gc = game_.controller();
  if (!gc) return;
  if (e.key == ui::Key::Space) {
    // The keyboard's power bar: held like the dismount button.
    PowerBar* bar = flow_.hud().powerBar.get();
    if (!bar || e.repeat) return;
    if (e.down) {
      if (gc->State() == GAMESTATE::PREGAME_READY && ui_.findVisible("dismount")) bar->dismountDown();
    } else {
      bar->dismountUp();
    }
    return;
  }
  if (!e.down || e.repeat) return;
  if (e.key == ui::Key::Escape) {
    togglePause();
  } else if (developerKey(e.name)) {
  } else if (e.name == "h") {
    gc->showUIs(true);
  } else if (e.name == "f12") {
    game_.services().ShareGame();
  } else if (e.name.size() == 1) {
    gc->onKey(e.name[0]);
  }
}

bool WindowGame::developerKey(const std::string& name) {
  // A player's build chooses everything through the menu and the item lists.
  if (!developerBuild()) return false;
  if (name == "l") {
    cycleLevel();
  } else if (name == "v") {
    cycleVehicle();
  } else if (name == "b") {
    cycleDoll();
  } else if (name == "k") {
    cycleKit();
  } else {
    return false;
  }
  return true;
}

void WindowGame::onAppPause(bool paused) {
  if (scripted_) {
    // A virtual display hands focus around as it likes; a script keeps playing regardless
    // (its own focus command takes the road below).
    if (!pauseNoted_) log::info("window: focus {} ignored while a script runs", paused ? "loss" : "gain");
    pauseNoted_ = true;
    return;
  }
  setPaused(paused);
}

void WindowGame::focus(bool gained) { setPaused(!gained); }

void WindowGame::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  ui_.cancelAllPointers();
  game_.engine().applicationPause(paused);
  if (audio_) audio_->setPaused(paused);
  log::info("window: {}", paused ? "paused in the background" : "resumed");
}

void WindowGame::key(const std::string& name) {
  SDL_Keycode k = keyFromScriptName(name);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window_->sdlWindow());
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = k;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void WindowGame::pointerMove(ui::Vec2 reference, bool secondary) {
  ui::Vec2 px = ui_.fit().toWindow(reference);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &ww, &wh);
  const float sx = static_cast<float>(ww) / static_cast<float>(std::max(1, window_->pixelWidth()));
  const float sy = static_cast<float>(wh) / static_cast<float>(std::max(1, window_->pixelHeight()));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window_->sdlWindow());
  move.motion.which = 0;
  move.motion.x = static_cast<int>(px.x * sx + 0.5f);
  move.motion.y = static_cast<int>(px.y * sy + 0.5f);
  move.motion.state = secondary ? SDL_BUTTON_RMASK : SDL_BUTTON_LMASK;
  SDL_PushEvent(&move);
}

void WindowGame::typeText(const std::string& utf8) {
  // The system hands typed text over in pieces of under 32 bytes, never inside a character.
  size_t at = 0;
  while (at < utf8.size()) {
    size_t n = std::min<size_t>(utf8.size() - at, sizeof(SDL_TextInputEvent::text) - 1);
    while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
    if (n == 0) break;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_->sdlWindow());
    std::memcpy(e.text.text, utf8.data() + at, n);
    e.text.text[n] = '\0';
    SDL_PushEvent(&e);
    at += n;
  }
}

void WindowGame::pushMouse(ui::Vec2 reference, bool down, bool secondary) {
  // Reference units to drawable pixels to window coordinates, as a real mouse reports them.
  ui::Vec2 px = ui_.fit().toWindow(reference);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &ww, &wh);
  const float sx = static_cast<float>(ww) / static_cast<float>(std::max(1, window_->pixelWidth()));
  const float sy = static_cast<float>(wh) / static_cast<float>(std::max(1, window_->pixelHeight()));
  const int x = static_cast<int>(px.x * sx + 0.5f), y = static_cast<int>(px.y * sy + 0.5f);
  const Uint32 id = SDL_GetWindowID(window_->sdlWindow());
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = id;
  move.motion.which = 0;
  move.motion.x = x;
  move.motion.y = y;
  move.motion.state = down ? 0 : secondary ? SDL_BUTTON_RMASK : SDL_BUTTON_LMASK;
  SDL_PushEvent(&move);
  SDL_Event button{};
  button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  button.button.windowID = id;
  button.button.which = 0;
  button.button.button = secondary ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
  button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  button.button.clicks = 1;
  button.button.x = x;
  button.button.y = y;
  SDL_PushEvent(&button);
}

void WindowGame::afterFrame() {
  if (flow_.afterFrame()) sceneBuilt();
  uploadPromotion();
  // Past the loading scene every icon may be on screen.
  if (flow_.sceneName() != "loading") drawSomeSprites(std::numeric_limits<double>::infinity());
  window_->setTextInput(ui_.wantsTextInput());
}

void WindowGame::uploadPromotion() {
  if (promotionUploaded_) return;
  const PromotionManager* promotion = game_.bridgeServices().promotion;
  if (!promotion || !promotion->texture()) return;
  promotionUploaded_ = true;
  const DecodedImage& img = *promotion->texture();
  SDL_Texture* tex =
      SDL_CreateTexture(window_->renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!tex || SDL_UpdateTexture(tex, nullptr, img.rgba.data(), img.width * 4) != 0) {
    log::error("promotion: the picture could not be made a texture ({})", SDL_GetError());
    if (tex) SDL_DestroyTexture(tex);
    return;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sprites_.add(kPromotionSprite, tex);
}

void WindowGame::drawSomeSprites(double budgetSeconds) {
  if (nextNamed_ >= namedToDraw_.size() && nextIcon_ >= iconsToDraw_.size()) return;
  const auto start = std::chrono::steady_clock::now();
  auto inBudget = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < budgetSeconds;
  };
  // A frame may have asked for some of the named sprites already.
  while (nextNamed_ < namedToDraw_.size()) {
    const std::string& name = namedToDraw_[nextNamed_++];
    if (!sprites_.has(name) && !factory_->generate(name)) ++spritesFailed_;
    if (!inBudget()) return;
  }
  while (nextIcon_ < iconsToDraw_.size()) {
    if (!factory_->renderIcon(iconsToDraw_[nextIcon_++])) ++spritesFailed_;
    if (!inBudget()) break;
  }
  if (nextIcon_ < iconsToDraw_.size()) return;
  if (spritesFailed_) log::error("window: {} sprites could not be made", spritesFailed_);
  namedToDraw_.clear();
  nextNamed_ = 0;
  iconsToDraw_.clear();
  nextIcon_ = 0;
}

void WindowGame::draw() {
  SDL_Renderer* r = window_->renderer();
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawColor(r, 26, 28, 36, 255);
  SDL_RenderClear(r);
  world_.drawScene(game_.engine().scene());
  if (TakeScreenShot* shots = TakeScreenShot::instance(game_.engine()))
    if (shots->pending()) {
      drawScreenShot(*shots, world_, game_.engine().scene());
      SDL_SetRenderTarget(r, nullptr);
    }
  if (const auto* images = game_.engine().get<ui::RuntimeImages>()) pictures_.sync(*images, sprites_, r);
  painter_.draw(ui_);
}

void WindowGame::takeScreenshot() {
  const std::string path = std::exchange(pendingShot_, {});
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!ui::captureToPng(window_->renderer(), path)) {
    shotError_ = "screenshot " + path + " could not be written";
  } else {
    log::info("window: screenshot {}", path);
  }
}

void WindowGame::shareScreenshot() {
  pendingShare_ = false;
  const std::filesystem::path path = game_.folder().pathOf("cache/shared img.png");
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (path.empty() || !ui::captureToPng(window_->renderer(), path.string())) {
    log::error("share: the screenshot could not be saved");
    notify("The screenshot could not be saved");
    return;
  }
  log::info("share: screenshot saved as {}", path.string());
  notify("Screenshot saved:\n" + path.string());
}

int WindowGame::run(script::Runner* runner) {
  double dt = 1.0 / 60.0;
  ClipBank& bank = ClipBank::of(game_.engine());
  while (!quit_) {
    bank.collectMade();
    if (runner) {
      const script::Runner::Status s = runner->beforeFrame();
      if (s == script::Runner::Status::Failed) {
        std::fprintf(stderr, "ragfall: script %s\n", runner->failure().c_str());
        return 1;
      }
      if (s == script::Runner::Status::Done) break;
    }
    if (!window_->pumpEvents(*this)) break;
    if (paused_) {
      // In the background the game stands still and is silent, but the window keeps
      // showing its last picture: uncovered, it must not show what lay over it.
      draw();
      if (!pendingShot_.empty()) takeScreenshot();
      window_->present();
      SDL_Delay(30);
      dt = 1.0 / 60.0;
      continue;
    }
    const float frame = runner ? kScriptFrameSeconds : static_cast<float>(std::clamp(dt, 0.0, kLongestFrame));
    game_.engine().frame(frame);
    if (adOverlay_) adOverlay_->update();
    if (audioAdIcon_) audioAdIcon_->update();
    if (consentDialog_) consentDialog_->update();
    ui_.update(frame * game_.engine().time().timeScale(), frame);
    afterFrame();
    draw();
    if (!pendingShot_.empty()) takeScreenshot();
    if (pendingShare_) shareScreenshot();
    if (!shotError_.empty()) {
      std::fprintf(stderr, "ragfall: script: %s\n", shotError_.c_str());
      return 1;
    }
    dt = window_->present();
    frameTimes_.add(dt, startedAt_);
    drawSomeSprites(kIconSecondsPerFrame);
  }
  frameTimes_.report();
  return 0;
}

}  // namespace

int runWindowGame(const Options& o) {
  const auto startedAt = std::chrono::steady_clock::now();
  std::vector<script::Command> commands;
  const bool scripted = !o.script.empty();
  if (scripted) {
    std::string body, readError;
    if (!script::readScript(o.script, body, readError)) {
      std::fprintf(stderr, "ragfall: %s\n", readError.c_str());
      return 2;
    }
    script::ParseError error;
    auto known = [](std::string_view name) { return keyFromScriptName(name) != SDLK_UNKNOWN; };
    if (!script::parseScript(body, commands, error, known)) {
      std::fprintf(stderr, "ragfall: %s: %s\n", o.script.c_str(), error.describe().c_str());
      return 2;
    }
  }

  WindowConfig config;
  config.width = o.windowWidth;
  config.height = o.windowHeight;
  config.renderDriver = o.renderer;
  if (scripted) {
    // A script plays frame by frame as fast as it can draw.
    config.vsync = false;
    config.targetFps = 0;
  }
  std::unique_ptr<Window> window = Window::open(config);
  if (!window) {
    std::fprintf(stderr, "ragfall: no window could be opened (no display?); try --headless\n");
    return kNoDisplayStatus;
  }
  // Without a display SDL falls back to drawing off-screen: nobody would see the window.
  // A script may run that way (its screenshots still work); play may not.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (invisible && !scripted && !(asked && std::string(asked) == driver)) {
    std::fprintf(stderr, "ragfall: no display to show the window on (only SDL's %s driver); try --headless\n", driver);
    return kNoDisplayStatus;
  }
  int status = 0;
  {
    WindowGame game(o, std::move(window), scripted, startedAt);
    if (scripted) {
      script::Runner runner(std::move(commands), game);
      status = game.run(&runner);
    } else {
      status = game.run(nullptr);
    }
  }
  return status;
}

}  // namespace rf
