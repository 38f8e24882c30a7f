#pragma once
// Buttons and toggles. A click is a press and a release both on the button; while held
// with the pointer over it, the button shrinks and darkens.

#include <functional>
#include <string>

#include "engine/ui/widgets.h"

namespace rf::ui {

class Button : public Widget {
 public:
  explicit Button(std::string name = {}, std::string text = {});

  /// Press and release both on the button.
  std::function<void()> onClick;
  /// The pointer went down on the button.
  std::function<void()> onPress;
  /// The pointer that pressed it came up, wherever.
  std::function<void()> onRelease;
  /// The press was lost without a release (a drag took over, the window lost focus).
  std::function<void()> onCancel;

  float cornerRadius = 28;
  float outlineWidth = 4;
  Color outlineColor = kOutlineColor;
  /// Drawn instead of the rounded rectangle when set.
  std::string sprite;
  float pressedScale = 0.92f;
  Color pressedTint{0.8f, 0.8f, 0.8f, 1};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.7f};

  /// The caption, filling the button (made on first use).
  Label& label();
  void setText(std::string text) { label().setText(std::move(text)); }

  /// Held by a pointer.
  bool held() const { return held_; }
  /// Held with the pointer over it: the pressed look.
  bool pressedLook() const { return held_ && inside_; }
  /// The fill or tint drawn now: colour with the pressed or disabled tint.
  Color displayColor() const;

 protected:
  bool onPointerDown(const PointerInfo& info) override;
  void onPointerMove(const PointerInfo& info) override;
  void onPointerUp(const PointerInfo& info) override;
  void onPointerCancel() override;
  float feedbackScale() const override { return pressedLook() ? pressedScale : 1.0f; }
  void paint(Painter& p, float alpha) const override;
  /// Runs onClick; toggles flip first.
  virtual void clicked();

 private:
  Label* label_ = nullptr;
  bool held_ = false;
  bool inside_ = false;
};

/// An on/off switch; a click flips it. Drawn as a sliding switch, or as one of two sprites.
class Toggle : public Button {
 public:
  explicit Toggle(std::string name = {}, bool on = false);

  bool isOn() const { return on_; }
  /// Sets the state; onChanged runs when it changes and `notify` is set.
  void setOn(bool on, bool notify = true);
  std::function<void(bool)> onChanged;

  Color onColor{0.30f, 0.75f, 0.42f, 1};
  Color offColor{0.62f, 0.64f, 0.68f, 1};
  Color knobColor{1, 1, 1, 1};
  std::string onSprite, offSprite;

 protected:
  void paint(Painter& p, float alpha) const override;
  void clicked() override;

 private:
  bool on_;
};

/// An invisible area that reports a pointer pressed on it, each move while held (from the
/// first pixel, no drag threshold) and the release: for hold-and-drag controls.
class DragArea : public Widget {
 public:
  explicit DragArea(std::string name = {});

  std::function<void(Vec2 reference)> onPress;
  /// Movement since the last report, in reference units.
  std::function<void(Vec2 delta)> onDrag;
  /// Released or lost; `inside` is false when it ended off the area or was cancelled.
  std::function<void(bool inside)> onRelease;

  bool held() const { return held_; }

 protected:
  bool onPointerDown(const PointerInfo& info) override;
  void onPointerMove(const PointerInfo& info) override;
  void onPointerUp(const PointerInfo& info) override;
  void onPointerCancel() override;

 private:
  bool held_ = false;
  Vec2 last_;
};

}  // namespace rf::ui
