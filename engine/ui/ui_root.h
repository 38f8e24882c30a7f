#pragma once
// The top of a widget tree: fits the 720x1280 reference into the window, routes pointer,
// wheel, key and text input to widgets, and runs their updates and tweens.

#include <map>
#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/reference_layout.h"
#include "engine/ui/geometry.h"
#include "engine/ui/input.h"
#include "engine/ui/widget.h"

namespace rf::ui {

/// How the reference is shown in a window: scaled by min(w/720, h/1280) and centred,
/// with bars on the two sides that are left over.
struct ScreenFit {
  float scale = 1;
  Vec2 offset;
  int windowWidth = static_cast<int>(kReferenceWidth), windowHeight = static_cast<int>(kReferenceHeight);

  static ScreenFit forWindow(int width, int height);
  Vec2 toReference(Vec2 windowPixels) const { return (windowPixels - offset) / scale; }
  Vec2 toWindow(Vec2 reference) const { return reference * scale + offset; }
  /// The reference area in window pixels.
  Rect contentRect() const;
  Affine referenceToWindow() const { return Affine::translate(offset) * Affine::scale({scale, scale}); }
};

class UiRoot {
 public:
  static constexpr float kReferenceWidth = rf::kReferenceWidth;
  static constexpr float kReferenceHeight = rf::kReferenceHeight;

  UiRoot();
  ~UiRoot();
  UiRoot(const UiRoot&) = delete;
  UiRoot& operator=(const UiRoot&) = delete;

  /// The full-reference widget everything hangs under.
  Widget& root() { return root_; }
  const Widget& root() const { return root_; }
  template <class T, class... A>
  T& add(A&&... args) {
    return root_.add<T>(std::forward<A>(args)...);
  }
  Widget* find(std::string_view name) { return root_.find(name); }
  Widget* findVisible(std::string_view name) { return root_.findVisible(name); }
  template <class T>
  T* findAs(std::string_view name) {
    return root_.findAs<T>(name);
  }

  /// Centre in reference units of the first shown widget of that name (how scripts and
  /// tests name a point to press), or nothing.
  std::optional<Vec2> visibleCentre(std::string_view name);

  void setWindowSize(int width, int height) { fit_ = ScreenFit::forWindow(width, height); }
  const ScreenFit& fit() const { return fit_; }

  // Input in window pixels; mouse is pointer 0, fingers 1 and up. Each call answers
  // whether the interface took it (so the game world should not).
  bool pointerDown(Vec2 windowPixels, int pointerId = 0);
  bool pointerMove(Vec2 windowPixels, int pointerId = 0);
  bool pointerUp(Vec2 windowPixels, int pointerId = 0);
  /// Forgets a pointer without a release (no click).
  void pointerCancel(int pointerId);
  /// Every held pointer is cancelled: the window lost focus.
  void cancelAllPointers();
  bool pointer(const PointerEvent& e);
  bool wheel(Vec2 windowPixels, float steps);
  /// Goes to the focused widget; false when none took it (so the game may).
  bool key(const KeyEvent& e);
  bool text(std::string_view utf8);

  /// The topmost shown hit-test target at a reference point, or nullptr.
  Widget* hitTest(Vec2 reference);
  Widget* focused() const { return focus_.get(); }
  /// nullptr clears the focus.
  void setFocus(Widget* w);
  /// A text field has the focus: the window should deliver text events.
  bool wantsTextInput() const;
  /// Whether this pointer is held on a widget.
  bool pointerHeld(int pointerId) const { return pointers_.count(pointerId) != 0; }

  /// Reference units a pointer must travel before a press turns into a drag.
  float dragThreshold = 12;

  /// Runs the tweens and updates of every shown widget, then removes destroyed widgets.
  void update(float scaledSeconds, float realSeconds);

 private:
  friend class Widget;
  struct PointerState {
    Ref<Widget> press;
    Ref<Widget> drag;
    Vec2 down;
    Vec2 last;
    bool dragging = false;
  };
  void forget(Widget& w);
  PointerInfo infoFor(Widget& w, int pointerId, Vec2 reference);
  void flush() { root_.flushDestroys(); }

  Widget root_;
  ScreenFit fit_;
  std::map<int, PointerState> pointers_;
  Ref<Widget> focus_;
};

}  // namespace rf::ui
