#pragma once
// Turns SDL's events into the interface's input: the mouse is pointer 0 (its right button
// ui::kRightMousePointer) and each finger a pointer from 1, all in drawable pixels; touches
// SDL mirrors as mouse events (and the reverse) are dropped, so one touch is one pointer.
// Losing the foreground pauses the app and cancels every held pointer.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/ui/input.h"

union SDL_Event;

namespace rf {

class SdlEventTranslator {
 public:
  /// Window size in screen coordinates and drawable size in pixels (they differ on
  /// high-density screens).
  void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  /// Asked for the drawable size after a resize; without it the old ratio is kept.
  std::function<void(int& pixelWidth, int& pixelHeight)> queryPixelSize;

  void translate(const SDL_Event& e, ui::InputSink& sink);

  bool quitRequested() const { return quit_; }
  bool paused() const { return paused_; }
  size_t heldPointers() const { return fingers_.size() + (mouseHeld_ ? 1 : 0) + (rightHeld_ ? 1 : 0); }
  int pixelWidth() const { return pixelW_; }
  int pixelHeight() const { return pixelH_; }

 private:
  ui::Vec2 mouseToPixels(float x, float y) const;
  void setPaused(bool paused, ui::InputSink& sink);

  int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
  std::map<int64_t, int> fingers_;  // SDL finger id -> pointer id
  bool mouseHeld_ = false;
  bool rightHeld_ = false;
  ui::Vec2 mouse_;
  bool paused_ = false;
  bool quit_ = false;
};

/// The interface's name for an SDL key code.
ui::Key keyFromSdl(int32_t keycode);
/// Lower-case key name ("a", "escape", "f1", "left").
std::string keyNameFromSdl(int32_t keycode);

}  // namespace rf
