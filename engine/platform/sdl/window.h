#pragma once
// The desktop window: a resizable portrait SDL window with a 2D renderer, the event pump
// that feeds the interface's input, and frame pacing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/sdl/event_translator.h"
#include "engine/ui/input.h"

struct SDL_Window;
struct SDL_Renderer;

namespace rf {

struct WindowConfig {
  std::string title = "Ragfall";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  /// Frames per second the loop is held to, vsync or not (0: no limit).
  int targetFps = 60;
  /// A render driver such as "software" or "opengl"; "" chooses (see chooseRenderDriver).
  std::string renderDriver;
  bool hidden = false;
};

/// The render driver a window gets when none is asked for: SDL's own choice when the
/// SDL_RENDER_DRIVER hint names one or a GPU render node sits under `dri`, otherwise
/// "software". Without a GPU every GL driver draws on the CPU too, only slower and with a
/// compiler stack loaded beside it. "" means SDL chooses.
std::string chooseRenderDriver(const std::filesystem::path& dri = "/dev/dri", const char* hint = nullptr);

/// Holds a loop to a frame rate: sleeps out what is left of each frame.
class FramePacer {
 public:
  explicit FramePacer(int fps = 60) { setFps(fps); }
  void setFps(int fps);
  /// Waits until the next frame is due; answers the real seconds since the last call.
  double wait();

 private:
  uint64_t period_ = 0;  // performance-counter ticks, 0 for no limit
  uint64_t next_ = 0;
  uint64_t last_ = 0;
};

/// Textures made with its renderer (text, sprites) must be freed before the window goes.
class Window {
 public:
  /// Logs and answers null when there is no display or no renderer.
  static std::unique_ptr<Window> open(const WindowConfig& config = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  /// The drawable size in pixels.
  int pixelWidth() const { return translator_.pixelWidth(); }
  int pixelHeight() const { return translator_.pixelHeight(); }
  const std::string& rendererName() const { return rendererName_; }

  /// Reads every waiting event into the sink. Answers false once quitting was asked for.
  bool pumpEvents(ui::InputSink& sink);
  bool quitRequested() const { return translator_.quitRequested(); }
  bool paused() const { return translator_.paused(); }
  /// Starts or stops text events (and an on-screen keyboard where there is one).
  void setTextInput(bool on);
  void setTitle(const std::string& title);
  /// Shows the frame and waits out the rest of its time. Answers the real seconds since
  /// the previous present.
  double present();

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererName_;
  SdlEventTranslator translator_;
  FramePacer pacer_;
  bool textInput_ = false;
};

}  // namespace rf
