// A small window showing the widget toolkit: a panel, captions in three scripts, buttons,
// a toggle, a text field and a scrolling row. Used by hand and by the e2e screenshot run:
//   ui_demo [--window WxH] [--frames N] [--screenshot PATH] [--press X Y] [--driver NAME]
//           [--type TEXT] [--scroll X]
// --press holds a pointer at a reference point from the first frame, to show the pressed look;
// --type focuses the name field and types into it; --scroll moves the level strip.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl/window.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/sdl_painter.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "engine/ui/text_input.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

namespace {

using namespace rf::ui;

// Builds a fixed page of widgets and runs it in a real window until it is closed or a set number
// of frames has passed. main() reads the options, opens the window, draws the star sprite, builds
// the tree and then loops: pump events, update, draw, present. DemoInput hands the window's events
// to the same UiRoot that the painter draws, so input changes what the next draw shows. Options
// that touch widgets are applied after build(), since they look the widgets up by name.
struct DemoInput : InputSink {
  UiRoot& ui;
  rf::Window& window;
  DemoInput(UiRoot& u, rf::Window& w) : ui(u), window(w) {}
  void onPointer(const PointerEvent& e) override { ui.pointer(e); }
  void onWheel(Vec2 p, float steps) override { ui.wheel(p, steps); }
  void onKey(const KeyEvent& e) override { ui.key(e); }
  void onText(std::string_view t) override { ui.text(t); }
  void onResize(int w, int h) override { ui.setWindowSize(w, h); }
  void onAppPause(bool paused) override {
    // The release of a held pointer may never arrive once the app is in the background, which
    // would leave a button stuck down.
    if (paused) ui.cancelAllPointers();
    rf::log::info("demo: {}", paused ? "paused" : "resumed");
  }
};

void makeStar(TextureLibrary& sprites, TextRenderer& text, SDL_Renderer* r) {
  sprites.generate("star", 128, 128, [&](SDL_Renderer* target) {
    SdlPainter p(target, text, nullptr);
    // A scale of 1 on a 128 by 128 target makes one unit one pixel, so the points below are plain
    // texture coordinates.
    ScreenFit fit;
    fit.scale = 1;
    fit.windowWidth = fit.windowHeight = 128;
    p.begin(fit);
    // Ten points, 36 degrees apart and starting straight up: even ones are tips at radius 60, odd
    // ones notches at 26. Each kite joins the centre, a tip and the notches beside it. (i + 9) %
    // 10 steps back by one without going negative, so tip 0 pairs with notch 9.
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
      float a = -rf::kPi / 2 + i * rf::kPi / 5;
      float rad = i % 2 ? 26.0f : 60.0f;
      pts.push_back({64 + std::cos(a) * rad, 64 + std::sin(a) * rad});
    }
    // A star is not convex: fan it from the centre as five kites.
    for (int i = 0; i < 10; i += 2)
      p.fillPolygon({{64, 64}, pts[(i + 9) % 10], pts[i], pts[(i + 1) % 10]}, hexColor(0xFFC933FF));
    p.end();
  });
  (void)r;
}

// Positions are in units of the reference page, not window pixels. The play button's handler keeps
// a reference to clicks, so the caller's counter must live as long as the button can be pressed.
void build(UiRoot& ui, int& clicks) {
  auto& bg = ui.add<Panel>("background");
  bg.stretch();
  bg.cornerRadius = 0;
  bg.setColor(hexColor(0x8CC8F0FF));

  auto& panel = ui.add<Panel>("panel");
  panel.place({0.5f, 0.5f}, {0, -40}, {620, 1000});
  panel.setColor(hexColor(0xFFF8EAFF));
  panel.outlineWidth = 6;
  panel.cornerRadius = 40;
  panel.shadowOffset = {0, 12};

  auto& title = panel.add<Label>("title", "Ragfall", 72);
  title.place({0.5f, 0}, {0, 40}, {560, 100});
  title.style.bold = true;
  title.setColor(hexColor(0xE0533DFF));
  title.style.outlineWidth = 4;

  auto& star = panel.add<Image>("star", "star");
  star.setAnchor({1, 0});  // top-right corner, pivot in the middle so it spins in place
  star.setPosition({-88, 88});
  star.setSize({96, 96});
  auto& spin = star.addTween(TweenProperty::Rotation);
  spin.setRotations(0, 360);
  spin.duration = 6;
  spin.loop = TweenLoop::Loop;
  spin.realTime = true;
  spin.restart();

  const char* lines[] = {"Hold to dismount!", "Держи, чтобы прыгнуть!", "按住开始翻滚！"};
  // Rows are 64 units apart and 60 high, which leaves a gap of 4.
  for (int i = 0; i < 3; ++i) {
    auto& l = panel.add<Label>("caption" + std::to_string(i), lines[i], 40);
    l.place({0.5f, 0}, {0, 160.0f + i * 64}, {560, 60});
  }
  auto& para = panel.add<Label>("paragraph",
                                "Long captions wrap inside their box: every screen is built from the same few "
                                "widgets, laid out on a 720 by 1280 portrait page.",
                                28);
  para.place({0.5f, 0}, {0, 360}, {540, 120});
  para.style.wrap = true;
  para.setColor(hexColor(0x4A4F5AFF));

  auto& play = panel.add<Button>("play", "Play");
  play.place({0.5f, 0}, {0, 500}, {320, 120});
  auto& pulse = play.addTween(TweenProperty::Scale);
  pulse.setScales({1, 1}, {1.06f, 1.06f});
  pulse.duration = 0.6f;
  // Grows by 6% in 0.6 s and shrinks in another 0.6 s. InOutSine slows it near both ends so the
  // turns look soft.
  pulse.loop = TweenLoop::PingPong;
  pulse.easing = Ease::InOutSine;
  pulse.realTime = true;
  pulse.restart();

  auto& counter = panel.add<Label>("counter", "Clicks: 0", 30);
  counter.place({0.5f, 0}, {0, 630}, {400, 44});
  play.onClick = [&clicks, &counter] { counter.setText("Clicks: " + std::to_string(++clicks)); };

  auto& off = panel.add<Button>("locked", "Locked");
  off.place({0.5f, 0}, {-150, 690}, {240, 90});
  off.setInteractable(false);
  off.setColor(hexColor(0x7BC96FFF));

  auto& sound = panel.add<Toggle>("sound", true);
  sound.place({0.5f, 0}, {70, 703}, {120, 64});
  auto& soundLabel = panel.add<Label>("soundLabel", "Sound", 32);
  soundLabel.place({0.5f, 0}, {216, 703}, {140, 64});
  soundLabel.style.hAlign = HAlign::Left;

  auto& name = panel.add<TextInput>("name", 16);
  name.place({0.5f, 0}, {0, 810}, {520, 76});
  name.placeholder = "Your name";

  auto& scroll = ui.add<ScrollView>("levels");
  scroll.place({0.5f, 1}, {0, -30}, {680, 150});
  scroll.horizontal = true;
  scroll.vertical = false;
  // Added to the scroll view itself and not to its content, so the backdrop stays put while the
  // buttons move. The negative z order keeps it behind them.
  auto& strip = scroll.add<Panel>("stripBack");
  strip.stretch();
  strip.setColor({0, 0, 0, 0.18f});
  strip.setZOrder(-1);
  auto& grid = scroll.content().add<Grid>("levelGrid");
  // Anchor and pivot both sit at the top left, so the grid grows to the right and down from the
  // content's corner.
  grid.setAnchor({0, 0});
  grid.setPivot({0, 0});
  // Buttons of 110 in cells 130 wide leave 20 between neighbours. Twelve cells in a row need 1560
  // units against a view of 680, so there is something to scroll.
  grid.cellSize = {130, 150};
  grid.fitContent = true;
  for (int i = 1; i <= 12; ++i) {
    auto& b = grid.add<Button>("level" + std::to_string(i), std::to_string(i));
    b.setSize({110, 110});
    b.setColor(i % 3 == 0 ? hexColor(0x7BC96FFF) : hexColor(0xFFFFFFFF));
  }
  // Called once all the buttons are in, as they are what gets arranged.
  grid.reposition();
}

}  // namespace

// Exits with 2 on bad arguments, 1 if the window or the screenshot fails, and 0 otherwise.
int main(int argc, char** argv) {
  rf::WindowConfig cfg;
  cfg.title = "Ragfall widgets";
  int frames = 0;
  std::string shot;
  bool press = false;
  Vec2 pressAt;
  std::string typed;
  float scrollBy = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option whose value is missing fails the argc check and falls through to the usage text.
    if (a == "--window" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &cfg.width, &cfg.height) != 2) return 2;
    } else if (a == "--frames" && i + 1 < argc) {
      // Zero or less, which is also what text that is not a number gives, means run until the
      // window is closed.
      frames = std::atoi(argv[++i]);
    } else if (a == "--screenshot" && i + 1 < argc) {
      shot = argv[++i];
    } else if (a == "--press" && i + 2 < argc) {
      press = true;
      pressAt = {static_cast<float>(std::atof(argv[i + 1])), static_cast<float>(std::atof(argv[i + 2]))};
      i += 2;
    } else if (a == "--driver" && i + 1 < argc) {
      cfg.renderDriver = argv[++i];
    } else if (a == "--type" && i + 1 < argc) {
      typed = argv[++i];
    } else if (a == "--scroll" && i + 1 < argc) {
      scrollBy = static_cast<float>(std::atof(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: ui_demo [--window WxH] [--frames N] [--screenshot PATH] [--press X Y] [--driver NAME] "
                   "[--type TEXT] [--scroll X]\n");
      return 2;
    }
  }
  // The picture is taken on the last frame, which an endless run never reaches, so a screenshot
  // without a frame count gets 30.
  if (!shot.empty() && frames <= 0) frames = 30;

  auto window = rf::Window::open(cfg);
  if (!window) return 1;
  // These use the window's renderer. Being declared after the window, they are destroyed before
  // it, and that order must stay.
  TextRenderer text(window->renderer());
  TextureLibrary sprites(window->renderer());
  makeStar(sprites, text, window->renderer());
  SdlPainter painter(window->renderer(), text, &sprites);

  UiRoot ui;
  ui.setWindowSize(window->pixelWidth(), window->pixelHeight());
  int clicks = 0;
  build(ui, clicks);
  DemoInput input(ui, *window);
  if (!typed.empty()) {
    auto* name = ui.findAs<TextInput>("name");
    // Focus comes first because typed text goes to the focused field.
    name->focus();
    ui.text(typed);
  }
  if (scrollBy != 0) {
    auto* levels = ui.findAs<ScrollView>("levels");
    ui.update(0, 0);  // lay the grid out first
    // Scrolling right means moving the content left: --scroll 300 puts it at x = -300.
    levels->setContentOffset({-scrollBy, 0});
  }

  // Only a first guess; later frames use the time that present() returns.
  double dt = 1.0 / 60.0;
  for (int frame = 1; frames <= 0 || frame <= frames; ++frame) {
    if (!window->pumpEvents(input)) break;
    // Runs after the pump, so a resize already in the queue is part of the fit that turns page
    // units into window pixels. The pointer is not released here, so the pressed look lasts until
    // the screenshot.
    if (press && frame == 1) ui.pointerDown(ui.fit().toWindow(pressAt), 7);
    // Asked on each frame, since focus can change with the events just handled.
    window->setTextInput(ui.wantsTextInput());
    // Both clocks get the same step, so scaled and real-time tweens run alike here.
    ui.update(static_cast<float>(dt), static_cast<float>(dt));
    SDL_SetRenderDrawColor(window->renderer(), 30, 34, 44, 255);
    SDL_RenderClear(window->renderer());
    painter.draw(ui);
    // Painted after the widgets so that it covers whatever spills past the edge of the page.
    painter.fillLetterbox(hexColor(0x1E222CFF));
    // Must come before present(): SDL does not promise what the back buffer holds afterwards.
    if (!shot.empty() && frame == frames) {
      if (!rf::ui::captureToPng(window->renderer(), shot)) return 1;
      rf::log::info("demo: saved {}", shot);
    }
    dt = window->present();
  }
  return 0;
}
