#include "engine/platform/sdl/window.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace rf {

void FramePacer::setFps(int fps) {
  period_ = fps > 0 ? SDL_GetPerformanceFrequency() / static_cast<uint64_t>(fps) : 0;
  next_ = 0;
}

double FramePacer::wait() {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  if (period_ > 0) {
    if (next_ == 0 || now > next_ + period_) next_ = now;  // first frame, or far behind
    while (now < next_) {
      uint64_t ms = (next_ - now) * 1000 / freq;
      if (ms > 1)
        SDL_Delay(static_cast<Uint32>(ms - 1));
      else
        SDL_Delay(0);
      now = SDL_GetPerformanceCounter();
    }
    next_ += period_;
  }
  double dt = last_ == 0 ? 1.0 / 60.0 : static_cast<double>(now - last_) / static_cast<double>(freq);
  last_ = now;
  return dt;
}

std::string chooseRenderDriver(const std::filesystem::path& dri, const char* hint) {
  if (hint && *hint) return {};
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return {};
  return "software";
}

std::unique_ptr<Window> Window::open(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error("window: no video: {}", SDL_GetError());
    return nullptr;
  }
  // One touch must be one pointer: no mouse events made up from touches or back.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    log::error("window: cannot open a {}x{} window: {}", config.width, config.height, SDL_GetError());
    return nullptr;  // the destructor gives the video subsystem back
  }
  int index = -1;
  const std::string driver =
      config.renderDriver.empty() ? chooseRenderDriver("/dev/dri", SDL_GetHint(SDL_HINT_RENDER_DRIVER)) : config.renderDriver;
  if (!driver.empty()) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && driver == info.name) index = i;
    }
    if (index < 0) log::error("window: no render driver '{}', letting SDL choose", driver);
  }
  // The software renderer draws into the window's own surface. Left to itself SDL backs
  // that surface with a GL texture, which loads the whole GL stack and copies every frame
  // through it; the X server's shared memory image is the direct road.
  if (driver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  w->renderer_ = SDL_CreateRenderer(w->window_, index, rflags);
  if (!w->renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->renderer_) {
    log::error("window: no renderer: {}", SDL_GetError());
    return nullptr;  // the destructor closes the window
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->rendererName_ = info.name;
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w->window_, &ww, &wh);
  SDL_GetRendererOutputSize(w->renderer_, &pw, &ph);
  w->translator_.setSizes(ww, wh, pw, ph);
  SDL_Renderer* r = w->renderer_;
  w->translator_.queryPixelSize = [r](int& pwOut, int& phOut) { SDL_GetRendererOutputSize(r, &pwOut, &phOut); };
  w->pacer_.setFps(config.targetFps);
  SDL_StopTextInput();  // SDL starts it by default; only text fields want it
  log::info("window: {}x{} pixels, renderer {}", pw, ph, w->rendererName_);
  return w;
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::pumpEvents(ui::InputSink& sink) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) translator_.translate(e, sink);
  return !translator_.quitRequested();
}

void Window::setTextInput(bool on) {
  if (on == textInput_) return;
  textInput_ = on;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

double Window::present() {
  SDL_RenderPresent(renderer_);
  return pacer_.wait();
}

}  // namespace rf
