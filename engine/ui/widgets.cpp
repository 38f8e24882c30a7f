/*
 * Gives the plain and interactive widgets their behaviour: they paint themselves in their own
 * coordinates, turn pointer, wheel and key calls into state changes and callbacks, and some
 * advance in update. Painting starts in paintTree, which walks from parent to child, composes
 * transform and alpha, and calls paint on the widgets it reaches. A press begins with
 * onPointerDown, which takes it by answering true, and ends in onPointerUp or onPointerCancel. The
 * grid and the scroll view work by moving other widgets: one places its shown children in cells,
 * the other shifts a single content widget.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_root.h"

namespace rf::ui {

// Panel ---------------------------------------------------------------------------------

Panel::Panel(std::string name) : Widget(std::move(name)) { setRaycastTarget(true); }

void Panel::paint(Painter& p, float alpha) const {
  Vec2 s = computedSize();
  Rect r{0, 0, s.x, s.y};
  // Drawn before the fill so that the panel covers it and just the offset part shows. An offset on
  // one axis is enough.
  if (shadowOffset.x != 0 || shadowOffset.y != 0)
    p.fillRoundedRect({shadowOffset.x, shadowOffset.y, s.x, s.y}, cornerRadius, withAlpha(shadowColor, alpha));
  p.fillRoundedRect(r, cornerRadius, withAlpha(color(), alpha));
  if (outlineWidth > 0) p.strokeRoundedRect(r, cornerRadius, outlineWidth, withAlpha(outlineColor, alpha));
}

// Image ---------------------------------------------------------------------------------

Image::Image(std::string name, std::string spriteName) : Widget(std::move(name)), sprite(std::move(spriteName)) {}

void Image::paint(Painter& p, float alpha) const {
  Vec2 s = computedSize();
  Rect full{0, 0, s.x, s.y};
  Rect uv{0, 0, 1, 1};
  if (fillMethod == FillMethod::Horizontal) {
    uv.w = fillAmount_;
  } else if (fillMethod == FillMethod::Vertical) {
    // Y grows downwards, so a fill from the bottom starts at 1 - amount: 0.25 gives y 0.75 and
    // height 0.25.
    uv.y = 1 - fillAmount_;
    uv.h = fillAmount_;
  }
  if (uv.w <= 0 || uv.h <= 0 || s.x <= 0 || s.y <= 0) return;
  Color c = withAlpha(color(), alpha);
  if (sprite.empty()) {
    // The flat shape is cut to the filled part here: 200x40 filled vertically to 0.25 becomes {0,
    // 30, 200, 10}. The radius is then capped at half the shorter side, 5, so a nearly empty bar
    // keeps a valid shape. A sprite gets the full rectangle and the uv window instead.
    Rect part{uv.x * s.x, uv.y * s.y, uv.w * s.x, uv.h * s.y};
    p.fillRoundedRect(part, std::min(cornerRadius, std::min(part.w, part.h) * 0.5f), c);
    return;
  }
  p.drawSprite(SpriteDraw{sprite, full, c, uv, preserveAspect});
}

// Label ---------------------------------------------------------------------------------

Label::Label(std::string name, std::string text, float size) : Widget(std::move(name)), text_(std::move(text)) {
  style.size = size;
  setColor(kOutlineColor);
  setSize({400, size * 1.5f});
}

void Label::paint(Painter& p, float alpha) const {
  if (text_.empty()) return;
  Vec2 s = computedSize();
  p.drawText(text_, {0, 0, s.x, s.y}, style, withAlpha(color(), alpha));
}

// Button --------------------------------------------------------------------------------

Button::Button(std::string name, std::string text) : Widget(std::move(name)) {
  setRaycastTarget(true);
  setSize({280, 110});
  setColor({0.98f, 0.76f, 0.22f, 1});
  if (!text.empty()) setText(std::move(text));
}

// Creates the label on the first call and returns the same one afterwards. The button owns it as a
// child; label_ is just a shortcut to it.
Label& Button::label() {
  if (!label_) {
    label_ = &add<Label>(name().empty() ? std::string("label") : name() + "_label");
    label_->stretch(12, 6, 12, 6);
    label_->style.bold = true;
    label_->style.shrinkToFit = true;
    label_->style.size = 40;
  }
  return *label_;
}

Color Button::displayColor() const {
  Color c = color();
  if (pressedLook()) c = multiply(c, pressedTint);
  if (!interactable()) c = multiply(c, disabledTint);
  return c;
}

bool Button::onPointerDown(const PointerInfo& info) {
  // While one pointer holds the button a second one is refused, so onPress and onRelease stay
  // paired.
  if (!interactable() || held_) return false;
  held_ = true;
  inside_ = info.inside;
  if (onPress) onPress();
  return true;
}

void Button::onPointerMove(const PointerInfo& info) { inside_ = info.inside; }

void Button::onPointerUp(const PointerInfo& info) {
  // Decided before the flags are cleared. Interactable is asked again here, so a button disabled
  // during the press is released without a click.
  bool click = held_ && info.inside && interactable();
  // Cleared before the callbacks, so they find the button already up. onRelease comes first and
  // runs even when the pointer left the button and no click follows.
  held_ = inside_ = false;
  if (onRelease) onRelease();
  if (click) clicked();
}

// A press taken over by a drag ends here with neither onRelease nor a click; onCancel runs only if
// the button was held.
void Button::onPointerCancel() {
  bool was = held_;
  held_ = inside_ = false;
  if (was && onCancel) onCancel();
}

void Button::clicked() {
  if (onClick) onClick();
}

void Button::paint(Painter& p, float alpha) const {
  Vec2 s = computedSize();
  Rect r{0, 0, s.x, s.y};
  Color c = withAlpha(displayColor(), alpha);
  if (!sprite.empty()) {
    p.drawSprite(SpriteDraw{sprite, r, c, {0, 0, 1, 1}, true});
    return;
  }
  // A darker lip under the face reads as something to press; it goes while pressed.
  float radius = std::min(cornerRadius, std::min(s.x, s.y) * 0.5f);
  if (!pressedLook()) p.fillRoundedRect({0, 6, s.x, s.y}, radius, withAlpha({0, 0, 0, 0.28f}, alpha));
  p.fillRoundedRect(r, radius, c);
  if (outlineWidth > 0) p.strokeRoundedRect(r, radius, outlineWidth, withAlpha(outlineColor, alpha));
}

// Toggle --------------------------------------------------------------------------------

Toggle::Toggle(std::string name, bool on) : Button(std::move(name)), on_(on) {
  setSize({120, 64});
  // White is neutral in paint's multiplications, so onColor, offColor and knobColor show unchanged
  // until a press or disabled tint applies.
  setColor({1, 1, 1, 1});
  pressedScale = 0.95f;
}

void Toggle::setOn(bool on, bool notify) {
  // Setting the current value again is not a change and calls nothing.
  if (on == on_) return;
  on_ = on;
  if (notify && onChanged) onChanged(on_);
}

void Toggle::clicked() {
  // The state flips before Button::clicked, so onClick already sees the new value.
  setOn(!on_);
  Button::clicked();
}

void Toggle::paint(Painter& p, float alpha) const {
  Vec2 s = computedSize();
  Rect r{0, 0, s.x, s.y};
  Color tint = withAlpha(displayColor(), alpha);
  const std::string& spr = on_ ? onSprite : offSprite;
  if (!spr.empty()) {
    p.drawSprite(SpriteDraw{spr, r, tint, {0, 0, 1, 1}, true});
    return;
  }
  float radius = s.y * 0.5f;
  p.fillRoundedRect(r, radius, multiply(on_ ? onColor : offColor, tint));
  if (outlineWidth > 0) p.strokeRoundedRect(r, radius, outlineWidth, withAlpha(outlineColor, alpha));
  // Keeps the knob 3 units clear of the outline, which counts as at least 3 wide. At 120x64 with a
  // thin outline the inset is 6 and the knob 52, so x is 6 when off and 120 - 6 - 52 = 62 when on.
  float inset = std::max(outlineWidth, 3.0f) + 3;
  float knob = s.y - inset * 2;
  float x = on_ ? s.x - inset - knob : inset;
  p.fillRoundedRect({x, inset, knob, knob}, knob * 0.5f, multiply(knobColor, tint));
}

// DragArea ------------------------------------------------------------------------------

DragArea::DragArea(std::string name) : Widget(std::move(name)) { setRaycastTarget(true); }

bool DragArea::onPointerDown(const PointerInfo& info) {
  if (!interactable() || held_) return false;
  held_ = true;
  last_ = info.reference;
  if (onPress) onPress(info.reference);
  return true;
}

void DragArea::onPointerMove(const PointerInfo& info) {
  Vec2 d = info.reference - last_;
  last_ = info.reference;
  if (onDrag && (d.x != 0 || d.y != 0)) onDrag(d);
}

void DragArea::onPointerUp(const PointerInfo& info) {
  // Delivers the last stretch of travel first, so the drags add up to the whole way from press to
  // release.
  onPointerMove(info);
  held_ = false;
  if (onRelease) onRelease(info.inside);
}

void DragArea::onPointerCancel() {
  bool was = held_;
  held_ = false;
  if (was && onRelease) onRelease(false);
}

// Grid ----------------------------------------------------------------------------------

Grid::Grid(std::string name) : Widget(std::move(name)) {}

std::vector<const Widget*> Grid::shownChildren() const {
  std::vector<const Widget*> out;
  for (auto& c : children())
    if (c->visible()) out.push_back(c.get());
  return out;
}

Vec2 Grid::contentSize() const {
  size_t n = shownChildren().size();
  if (n == 0) return {0, 0};
  // Capped at the child count, so two children with a limit of 3 take two cells, not three. As n
  // is at least 1 here, the division below cannot be by zero. Seven children at 3 per line give (7
  // + 2) / 3 = 3 lines.
  size_t per = maxPerLine > 0 ? std::min<size_t>(maxPerLine, n) : n;
  size_t lines = (n + per - 1) / per;
  if (arrangement == Arrangement::Horizontal) return {cellSize.x * per, cellSize.y * lines};
  return {cellSize.x * lines, cellSize.y * per};
}

void Grid::reposition() {
  std::vector<const Widget*> shown = shownChildren();
  laidOut_ = shown;
  dirty_ = false;
  Vec2 content = contentSize();
  // Must precede computedSize, which would otherwise still give the old size to align in. An empty
  // grid is resized too, before the return below.
  if (fitContent) setSize(content);
  Vec2 own = computedSize();
  size_t n = shown.size();
  if (n == 0) return;
  size_t per = maxPerLine > 0 ? std::min<size_t>(maxPerLine, n) : n;
  bool rows = arrangement == Arrangement::Horizontal;
  Vec2 blockOrigin = mul(own - content, alignment);
  for (size_t i = 0; i < n; ++i) {
    size_t line = i / per, slot = i % per;
    // With seven children at 3 per line, the last line holds min(3, 7 - 6) = 1. In cells 100 wide
    // and centred, it shifts by (300 - 100) * 0.5 = 100.
    size_t inLine = std::min(per, n - line * per);
    // Short last lines are aligned within the block like the block within the grid.
    float lineLength = (rows ? cellSize.x : cellSize.y) * inLine;
    float blockLength = rows ? content.x : content.y;
    float shift = (blockLength - lineLength) * (rows ? alignment.x : alignment.y);
    Vec2 cell =
        rows ? Vec2{shift + cellSize.x * slot, cellSize.y * line} : Vec2{cellSize.x * line, shift + cellSize.y * slot};
    auto* child = const_cast<Widget*>(shown[i]);
    Vec2 cs = child->size();
    child->setAnchor({0, 0});
    // Centres the child in its cell, then adds the pivot, because position places the pivot and
    // not the corner. A child 80 wide with pivot 0.5 in a cell of 100 sits at 10 + 40 = 50. The
    // anchors coincide, so size() is the whole size.
    child->setPosition(blockOrigin + cell + (cellSize - cs) * 0.5f + mul(child->pivot(), cs));
  }
}

void Grid::update(const FrameTime&) {
  // Comparing the lists notices children added, removed, shown, hidden or reordered. Resizing a
  // child does not by itself start a new layout.
  if (dirty_ || shownChildren() != laidOut_) reposition();
}

// ScrollView ----------------------------------------------------------------------------

ScrollView::ScrollView(std::string name) : Widget(std::move(name)) {
  setRaycastTarget(true);
  content_ = &add<Widget>("content");
  // With anchor and pivot at the top left, the content's position is directly the scroll offset: 0
  // at the start, negative once scrolled.
  content_->setAnchor({0, 0});
  content_->setPivot({0, 0});
  content_->setSize({0, 0});
}

Vec2 ScrollView::contentSize() const {
  Vec2 view = computedSize();
  if (!fitContentToChildren) return content_->computedSize();
  Vec2 ext;
  for (auto& c : content_->children()) {
    if (!c->visible()) continue;
    Rect r = c->rect();
    ext.x = std::max(ext.x, r.x + r.w);
    ext.y = std::max(ext.y, r.y + r.h);
  }
  return {std::max(ext.x, view.x), std::max(ext.y, view.y)};
}

// The lowest offset on each axis, with 0 as the highest. A view of 400 over content of 1000 gives
// -600; content shorter than the view gives 0, so it cannot scroll.
Vec2 ScrollView::minOffset() const {
  Vec2 view = computedSize(), content = contentSize();
  return {horizontal ? std::min(0.0f, view.x - content.x) : 0.0f, vertical ? std::min(0.0f, view.y - content.y) : 0.0f};
}

Vec2 ScrollView::clamped(Vec2 o) const {
  Vec2 lo = minOffset();
  return {clamp(o.x, lo.x, 0), clamp(o.y, lo.y, 0)};
}

Vec2 ScrollView::contentOffset() const { return content_->position(); }

void ScrollView::setContentOffset(Vec2 offset) { content_->setPosition(clamped(offset)); }

void ScrollView::onDragBegin() {
  dragging_ = true;
  velocity_ = {};
  lastPosition_ = content_->position();
}

void ScrollView::onDrag(Vec2 deltaReference) {
  // Converted as a vector, so the view's place does not matter but its scale and rotation do: in a
  // view scaled by 2, 10 reference units move the content by 5.
  Vec2 d = localToReference().inverse().applyVector(deltaReference);
  Vec2 o = content_->position();
  if (overscroll <= 0) {
    if (horizontal) o.x += d.x;
    if (vertical) o.y += d.y;
    content_->setPosition(clamped(o));
    return;
  }
  // Past an end the content follows the finger at half its pace, up to the overscroll.
  const Vec2 lo = minOffset();
  auto pull = [this](float at, float by, float low) {
    const float next = at + by;
    // A step that starts or lands outside is halved as a whole: from -5, a pull of 20 would reach
    // 15, so the content goes to 5.
    const bool outside = next > 0 || next < low || at > 0 || at < low;
    return clamp(outside ? at + by * 0.5f : next, low - overscroll, overscroll);
  };
  if (horizontal) o.x = pull(o.x, d.x, lo.x);
  if (vertical) o.y = pull(o.y, d.y, lo.y);
  springVelocity_ = {};
  content_->setPosition(o);
}

void ScrollView::onDragEnd() {
  dragging_ = false;
  if (!inertia) velocity_ = {};
}

bool ScrollView::onWheel(float steps) {
  // Refusing when neither axis scrolls leaves the wheel unhandled. With both enabled the vertical
  // axis takes it.
  if (!vertical && !horizontal) return false;
  Vec2 o = content_->position();
  if (vertical)
    o.y += steps * wheelStep;
  else
    o.x += steps * wheelStep;
  velocity_ = {};
  content_->setPosition(clamped(o));
  return true;
}

void ScrollView::update(const FrameTime& t) {
  // Real time keeps scrolling alive while the game's time is stopped.
  float dt = t.real;
  if (dt <= 0) return;
  Vec2 pos = content_->position();
  if (dragging_) {
    // The finger's speed, smoothed over about a tenth of a second.
    Vec2 now = (pos - lastPosition_) / dt;
    // At 60 frames a second k is about 0.17, so a finger at 600 units per second brings the speed
    // from 0 to 100 in the first frame. A finger resting before release lets it decay, so no fling
    // follows.
    float k = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (now - velocity_) * k;
    lastPosition_ = pos;
    return;
  }
  if (overscroll > 0 && clamped(pos) != pos) {
    // Pulled past an end: a critically damped spring back to it, there once within half a unit.
    velocity_ = {};
    const Vec2 target = clamped(pos);
    // An axis already in range has its own position as the goal. The speed is kept per axis
    // between frames and cleared on arrival.
    auto step = [&](float current, float goal, float& v) {
      const float out = smoothDamp(current, goal, v, springSeconds, std::numeric_limits<float>::infinity(), dt);
      if (std::fabs(out - goal) >= 0.5f) return out;
      v = 0;
      return goal;
    };
    content_->setPosition({step(pos.x, target.x, springVelocity_.x), step(pos.y, target.y, springVelocity_.y)});
    return;
  }
  springVelocity_ = {};
  if (velocity_.x != 0 || velocity_.y != 0) {
    Vec2 next = pos + velocity_ * dt;
    Vec2 c = clamped(next);
    // An axis that hits its end stops there while the other glides on.
    if (c.x != next.x) velocity_.x = 0;
    if (c.y != next.y) velocity_.y = 0;
    // The power of dt makes the slowdown independent of the frame rate: at a rate of 0.25, 600
    // units per second fall to 300 after half a second.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.length() < 1) velocity_ = {};
    content_->setPosition(c);
  } else {
    content_->setPosition(clamped(pos));  // the content may have shrunk
  }
}

// TextInput -----------------------------------------------------------------------------

TextInput::TextInput(std::string name, size_t maxLength) : Widget(std::move(name)), maxLength_(maxLength) {
  setRaycastTarget(true);
  setSize({480, 80});
  style.hAlign = HAlign::Left;
  style.size = 36;
}

// chars_ holds the code points being edited, text_ the same text as UTF-8, and caret_ an index
// into chars_ from 0 to its size. Edits must keep the three in step. Setting the text from code
// does not call onChanged.
void TextInput::setText(std::string text) {
  chars_ = decodeUtf8(text);
  if (maxLength_ > 0 && chars_.size() > maxLength_) chars_.resize(maxLength_);
  text_ = encodeUtf8(chars_);
  caret_ = chars_.size();
}

void TextInput::setMaxLength(size_t n) {
  maxLength_ = n;
  if (n > 0 && chars_.size() > n) {
    chars_.resize(n);
    text_ = encodeUtf8(chars_);
    caret_ = std::min(caret_, chars_.size());
  }
}

bool TextInput::focused() const {
  UiRoot* r = uiRoot();
  return r && r->focused() == this;
}

void TextInput::focus() {
  if (UiRoot* r = uiRoot()) r->setFocus(this);
}

void TextInput::blur() {
  if (focused()) uiRoot()->setFocus(nullptr);
}

bool TextInput::onPointerDown(const PointerInfo&) {
  if (!interactable()) return false;
  focus();
  return true;
}

void TextInput::onFocusChanged(bool focusedNow) {
  // Restarting the blink shows the caret at once, since paint draws it in the first half of each
  // second.
  blink_ = 0;
  if (focusedNow) caret_ = chars_.size();
}

void TextInput::changed() {
  text_ = encodeUtf8(chars_);
  blink_ = 0;
  if (onChanged) onChanged(text_);
}

bool TextInput::onKey(const KeyEvent& e) {
  if (!e.down) return false;
  switch (e.key) {
    case Key::Backspace:
      if (caret_ > 0) {
        chars_.erase(caret_ - 1, 1);
        --caret_;
        changed();
      }
      return true;
    case Key::Delete:
      if (caret_ < chars_.size()) {
        chars_.erase(caret_, 1);
        changed();
      }
      return true;
    case Key::Left:
      if (caret_ > 0) --caret_;
      blink_ = 0;
      return true;
    case Key::Right:
      if (caret_ < chars_.size()) ++caret_;
      blink_ = 0;
      return true;
    case Key::Home:
      caret_ = 0;
      blink_ = 0;
      return true;
    case Key::End:
      caret_ = chars_.size();
      blink_ = 0;
      return true;
    case Key::Enter:
      // The callback runs before the focus is given up.
      if (onSubmit) onSubmit(text_);
      blur();
      return true;
    case Key::Escape: blur(); return true;
    default:
      // Plain keys arrive as text; swallow them so the game's keys do not fire while typing.
      return e.key == Key::Space || e.name.size() == 1;
  }
}

bool TextInput::onText(std::string_view utf8) {
  std::u32string in = decodeUtf8(utf8);
  // Drops control characters such as tabs and line breaks, keeping the text on one line.
  std::erase_if(in, [](char32_t c) { return c < 0x20 || c == 0x7F; });
  if (maxLength_ > 0) {
    // The test avoids wrapping the unsigned subtraction. With a limit of 10 and 8 characters
    // present, a paste of 5 keeps its first 2.
    size_t room = maxLength_ > chars_.size() ? maxLength_ - chars_.size() : 0;
    if (in.size() > room) in.resize(room);
  }
  if (in.empty()) return true;
  chars_.insert(caret_, in);
  caret_ += in.size();
  changed();
  return true;
}

void TextInput::update(const FrameTime& t) { blink_ += t.real; }

void TextInput::paint(Painter& p, float alpha) const {
  Vec2 s = computedSize();
  Rect r{0, 0, s.x, s.y};
  bool hasFocus = focused();
  p.fillRoundedRect(r, cornerRadius, withAlpha(color(), alpha));
  if (outlineWidth > 0)
    p.strokeRoundedRect(r, cornerRadius, outlineWidth, withAlpha(hasFocus ? focusOutlineColor : outlineColor, alpha));
  Rect box{padding, 0, std::max(0.0f, s.x - padding * 2), s.y};
  // The caret is placed by measuring unwrapped text at this size from the left edge, so styles
  // that would move or shrink the drawn text are overridden.
  TextStyle st = style;
  st.hAlign = HAlign::Left;
  st.wrap = false;
  st.shrinkToFit = false;
  // Keep the caret in view: slide long text to the left.
  float caretX = p.measureText(encodeUtf8(std::u32string_view(chars_).substr(0, caret_)), st.size, st.bold).x;
  // With a box 448 wide and the caret at 500, the shift is 54 and the caret lands at 446, just
  // inside the right edge.
  float shift = std::max(0.0f, caretX - box.w + 2);
  p.pushClip(box);
  if (text_.empty()) {
    if (!placeholder.empty()) p.drawText(placeholder, box, st, withAlpha(placeholderColor, alpha));
  } else {
    float w = p.measureText(text_, st.size, st.bold).x;
    p.drawText(text_, {box.x - shift, 0, std::max(box.w, w + 4), s.y}, st, withAlpha(textColor, alpha));
  }
  if (hasFocus && std::fmod(blink_, 1.0f) < 0.5f) {
    float h = st.size * 1.1f;
    p.fillRoundedRect({box.x + caretX - shift, (s.y - h) * 0.5f, 3, h}, 0, withAlpha(textColor, alpha));
  }
  p.popClip();
}

// Painting ------------------------------------------------------------------------------

void paintTree(const Widget& widget, Painter& painter) {
  // A local struct has the same access as the function around it, so the walk can use Widget's
  // private layout methods through paintTree's friendship.
  struct Walk {
    static void run(const Widget& w, Painter& p, const Affine& parentToRef, Vec2 parentSize, float parentAlpha) {
      if (!w.visible()) return;
      float a = parentAlpha * w.alpha();
      // A practically transparent widget ends the walk for its whole subtree, since alpha
      // multiplies downwards.
      if (a <= 0.001f) return;
      Affine m = parentToRef * w.localToParent(parentSize, true);
      Vec2 s = w.sizeIn(parentSize);
      p.setTransform(m);
      w.paint(p, a);
      bool clip = w.clipsChildren();
      if (clip) {
        // Set again in case paint changed the transform; the clip must be in this widget's
        // coordinates. It stays pushed until the children are done.
        p.setTransform(m);
        p.pushClip({0, 0, s.x, s.y});
      }
      for (Widget* c : w.drawOrder()) run(*c, p, m, s, a);
      if (clip) p.popClip();
    }
  };
  const Widget* parent = widget.parent();
  // When painting starts below the root, the ancestors' transform, size and alpha are gathered
  // first, so the subtree lands where it would in a full pass. Ancestors at 0.5 and 0.8 start it
  // at 0.4.
  Affine base = parent ? parent->visualToReference() : Affine{};
  Vec2 ps = parent ? parent->computedSize() : Vec2{UiRoot::kReferenceWidth, UiRoot::kReferenceHeight};
  float alpha = 1;
  for (const Widget* w = parent; w; w = w->parent()) alpha *= w->alpha();
  Walk::run(widget, painter, base, ps, alpha);
}

}  // namespace rf::ui
