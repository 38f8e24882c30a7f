#pragma once
// Input as the interface sees it, whatever the device: a pointer is the mouse (id 0) or
// one finger (ids from 1), positions are window pixels.

#include <string>
#include <string_view>

#include "engine/ui/geometry.h"

namespace rf::ui {

enum class PointerPhase { Down, Move, Up, Cancel };

/// The mouse's right button is a pointer of its own, so it can be held beside the left one;
/// only widgets that ask for it receive its presses.
inline constexpr int kRightMousePointer = -1;

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  Vec2 position;  ///< window pixels
  int pointerId = 0;
  bool touch = false;
};

/// The keys the widgets act on; every other key arrives as Other with its name.
enum class Key { Other, Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Escape, Tab, Space };

struct KeyEvent {
  Key key = Key::Other;
  /// Lower-case key name: "a", "f1", "escape", "space", "left" ...
  std::string name;
  bool down = true;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
};

/// Receives what a window backend reads from the system, already translated.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void onPointer(const PointerEvent&) {}
  /// Wheel steps at a window position; positive scrolls away from the user.
  virtual void onWheel(Vec2 /*position*/, float /*steps*/) {}
  virtual void onKey(const KeyEvent&) {}
  /// UTF-8 text typed (after keyboard layout and input method).
  virtual void onText(std::string_view /*utf8*/) {}
  /// The drawable size in pixels changed.
  virtual void onResize(int /*width*/, int /*height*/) {}
  /// The app lost (true) or regained (false) the foreground.
  virtual void onAppPause(bool /*paused*/) {}
  virtual void onQuit() {}
};

}  // namespace rf::ui
