// The real window under a display: size, drawing, read-back, and SDL's own event queue
// feeding the interface.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/sdl/window.h"
#include "engine/ui/button.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/sdl_painter.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// Opens real windows, draws into them, reads the pixels back and pushes events through SDL's queue
// to see them arrive at a widget. Forward is the link for input: pumpEvents() calls it, and it
// passes pointers and sizes on to the UiRoot under test. The tests need a video driver that can
// open a window. The last one also looks at which libraries the whole process has loaded, so
// earlier tests affect it.
struct Forward : ui::InputSink {
  ui::UiRoot& root;
  int resizes = 0;
  explicit Forward(ui::UiRoot& r) : root(r) {}
  void onPointer(const ui::PointerEvent& e) override { root.pointer(e); }
  void onResize(int w, int h) override {
    ++resizes;
    root.setWindowSize(w, h);
  }
};

TEST(Window, OpensPortraitDrawsReadsBackAndFeedsTheInterface) {
  auto window = Window::open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->pixelWidth(), 540);
  EXPECT_EQ(window->pixelHeight(), 960);

  ui::UiRoot root;
  root.setWindowSize(window->pixelWidth(), window->pixelHeight());
  auto& bg = root.add<ui::Panel>("bg");
  bg.stretch();
  // Square corners, so the background colour also fills the area near the window's corner where a
  // pixel is read below.
  bg.cornerRadius = 0;
  bg.setColor(ui::hexColor(0x3366CCFF));
  auto& ok = root.add<ui::Button>("ok", "OK");
  ok.place({0.5f, 0.5f}, {0, 0}, {240, 120});
  int clicks = 0;
  ok.onClick = [&] { ++clicks; };

  ui::TextRenderer text(window->renderer());
  ui::SdlPainter painter(window->renderer(), text, nullptr);
  SDL_RenderClear(window->renderer());
  painter.draw(root);
  // Read before present(), while the frame just drawn is still in the back buffer.
  auto px = ui::readPixels(window->renderer());
  ASSERT_TRUE(px.has_value());
  EXPECT_EQ(px->width, 540);
  // Pixels are packed with alpha in the low byte. Shifting by 8 drops it, so 0x3366CCFF compares
  // as 0x3366CC. The point (20, 20) is far from the centred button.
  EXPECT_EQ(px->at(20, 20) >> 8, 0x3366CCu);
  testing::TempDir dir;
  std::string path = (dir.path() / "window.png").string();
  ASSERT_TRUE(ui::captureToPng(window->renderer(), path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  EXPECT_GT(window->present(), 0.0);

  // Through SDL's queue: a press and release on the button's centre, in window pixels.
  ui::Vec2 c = root.fit().toWindow(ok.centre());
  Uint32 id = SDL_GetWindowID(window->sdlWindow());
  // A click needs both halves, in this order. Both are queued before the single pump below, which
  // must deliver the pair.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(c.x);
    e.button.y = static_cast<int>(c.y);
    // SDL_PushEvent returns 1 on success, 0 if a filter dropped the event and a negative value on
    // error, so a plain truth test would accept an error.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  Forward sink(root);
  EXPECT_TRUE(window->pumpEvents(sink));
  EXPECT_EQ(clicks, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The quit event makes the pump return false, which is how a main loop knows to stop.
  EXPECT_FALSE(window->pumpEvents(sink));
  EXPECT_TRUE(window->quitRequested());
}

TEST(Window, ARequestedRenderDriverIsUsed) {
  WindowConfig cfg;
  cfg.renderDriver = "software";
  cfg.width = 360;
  cfg.height = 640;
  auto window = Window::open(cfg);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->rendererName(), "software");
  EXPECT_EQ(window->pixelWidth(), 360);
}

/// The GL libraries this process has loaded, by file name.
std::vector<std::string> glLibraries() {
  // Linux lists each mapped part of a library on its own line, so a name is kept only the first
  // time it turns up. Where this file does not exist the list comes back empty.
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);)
    for (const char* lib : {"libGL", "libEGL", "libLLVM", "_dri.so", "libgallium"})
      if (line.find(lib) != std::string::npos && std::find(found.begin(), found.end(), lib) == found.end())
        found.push_back(lib);
  return found;
}

TEST(Window, TheSoftwareRendererLoadsNoGlStack) {
  // Libraries stay in the process after a window closes, so a GL window opened earlier would make
  // the check below meaningless.
  if (!glLibraries().empty()) GTEST_SKIP() << "an earlier window of this process loaded GL already";
  WindowConfig cfg;
  cfg.renderDriver = "software";
  cfg.width = 360;
  cfg.height = 640;
  cfg.vsync = false;
  cfg.targetFps = 0;
  auto window = Window::open(cfg);
  ASSERT_NE(window, nullptr);
  SDL_SetRenderDrawColor(window->renderer(), 200, 30, 30, 255);
  SDL_RenderClear(window->renderer());
  window->present();
  window->present();
  // Listed only after drawing and presenting, so that a library loaded on first use is counted
  // too.
  const std::vector<std::string> loaded = glLibraries();
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(loaded.empty()) << "loaded: " << loaded.front();
}

}  // namespace
}  // namespace rf
