/*
 * Keeps the widget tree and its layout. Parents own their children; destroy marks a widget and
 * flushDestroys later frees it, so a handler can destroy the widget it runs on. Layout is computed
 * on demand from anchors, pivot, position and size, with parent sizes found by climbing to the
 * reference area. Matrices built from these rectangles carry local points up to reference units.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <cassert>

#include "engine/ui/tween.h"
#include "engine/ui/ui_root.h"

namespace rf::ui {

// Sibling order comes from the object table's ticket counter, which belongs to the engine
// the widget was made for, so no counter is shared between games.
Widget::Widget(std::string name) : name_(std::move(name)), order_(takeTicket()) {}

Widget::~Widget() {
  // Children first, while their parent chain is still whole. Pointer and focus state in
  // the UiRoot hold weak handles, so nothing there needs telling.
  while (!children_.empty()) children_.pop_back();
}

Widget& Widget::addChild(std::unique_ptr<Widget> child) {
  assert(child && "adding an empty widget");
  assert(!child->parent_ && "a widget has one parent");
  assert(child.get() != this);
  child->parent_ = this;
  // A fresh ticket puts a widget that is attached again above its siblings of equal z-order.
  child->order_ = child->takeTicket();
  Widget& ref = *child;
  children_.push_back(std::move(child));
  childrenChanged();
  return ref;
}

// Hands ownership to the caller, so dropping the result deletes the widget. A widget without a
// parent gives nullptr.
std::unique_ptr<Widget> Widget::detach() {
  if (!parent_) return nullptr;
  // Must come before parent_ is cleared: both uiRoot and forget rely on the parent chain.
  if (auto* r = uiRoot()) r->forget(*this);
  Widget* p = parent_;
  auto it = std::find_if(p->children_.begin(), p->children_.end(),
                         [&](const std::unique_ptr<Widget>& c) { return c.get() == this; });
  assert(it != p->children_.end());
  // Moved out first, or the erase would delete this widget.
  std::unique_ptr<Widget> self = std::move(*it);
  p->children_.erase(it);
  parent_ = nullptr;
  p->childrenChanged();
  return self;
}

void Widget::destroy() {
  if (destroyRequested_) return;
  destroyRequested_ = true;
  // Flags the path from the top so flushDestroys can skip untouched branches. The climb stops at a
  // flagged ancestor, relying on an earlier climb having flagged the rest.
  for (Widget* p = parent_; p && !p->hasDestroyedDescendant_; p = p->parent_) p->hasDestroyedDescendant_ = true;
  if (auto* r = uiRoot()) r->forget(*this);
}

void Widget::destroyChildren() {
  for (auto& c : children_) c->destroy();
}

void Widget::flushDestroys() {
  if (!hasDestroyedDescendant_) return;
  // Cleared before anything is deleted, so a destroy requested during the flush sets it again for
  // the next one.
  hasDestroyedDescendant_ = false;
  size_t before = children_.size();
  std::erase_if(children_, [](const std::unique_ptr<Widget>& c) { return c->destroyRequested_; });
  for (auto& c : children_) c->flushDestroys();
  if (children_.size() != before) childrenChanged();
}

Widget* Widget::find(std::string_view name) {
  if (name_ == name && !destroyRequested_) return this;
  for (auto& c : children_)
    if (Widget* w = c->find(name)) return w;
  return nullptr;
}

Widget* Widget::findVisible(std::string_view name) {
  if (!visibleInHierarchy()) return nullptr;
  if (name_ == name) return this;
  for (auto& c : children_)
    if (Widget* w = c->findVisible(name)) return w;
  return nullptr;
}

UiRoot* Widget::uiRoot() const {
  const Widget* w = this;
  while (w->parent_) w = w->parent_;
  return w->ownerRoot_;
}

bool Widget::isDescendantOf(const Widget& ancestor) const {
  for (const Widget* w = parent_; w; w = w->parent_)
    if (w == &ancestor) return true;
  return false;
}

void Widget::place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
  // With both anchors on one point the span is zero and `size` is the real size. Anchor and pivot
  // {1, 0}, position {-20, 20} and size {100, 50} in a 720-wide parent give a left edge of 720 -
  // 20 - 100 = 600 and a top of 20.
  anchorMin_ = anchorMax_ = pivot_ = anchorAndPivot;
  position_ = position;
  size_ = size;
}

void Widget::stretch(float left, float top, float right, float bottom) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  // Margins become a negative size on a full anchor span. Left 10 and right 30 in a width of 720
  // give 720 - 40 = 680, centred at 360 - 10 = 350, so the widget covers 10 to 690.
  size_ = {-(left + right), -(top + bottom)};
  position_ = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

Vec2 Widget::parentSize() const {
  if (!parent_) return {UiRoot::kReferenceWidth, UiRoot::kReferenceHeight};
  return parent_->computedSize();
}

Vec2 Widget::sizeIn(Vec2 ps) const { return mul(anchorMax_ - anchorMin_, ps) + size_; }

Vec2 Widget::computedSize() const { return sizeIn(parentSize()); }

Rect Widget::rectIn(Vec2 ps) const {
  Vec2 s = sizeIn(ps);
  Vec2 aMin = mul(anchorMin_, ps), aMax = mul(anchorMax_, ps);
  // The pivot does double duty: it picks the point within the anchor span that position counts
  // from, and the point of the widget placed there.
  Vec2 pivotPoint = aMin + mul(aMax - aMin, pivot_) + position_;
  return {pivotPoint.x - pivot_.x * s.x, pivotPoint.y - pivot_.y * s.y, s.x, s.y};
}

Rect Widget::rect() const { return rectIn(parentSize()); }

Affine Widget::localToParent(Vec2 ps, bool visual) const {
  Rect r = rectIn(ps);
  Vec2 p = mul(pivot_, r.size());
  // Read from right to left: the pivot moves to the origin, scale and rotation act around it, then
  // it goes to its place in the parent.
  Affine m = Affine::translate(r.min() + p) * Affine::rotate(rotation_) * Affine::scale(scale_) * Affine::translate(-p);
  if (float f = visual ? feedbackScale() : 1.0f; f != 1.0f) {
    // Press feedback shrinks towards the middle whatever the pivot.
    Vec2 c = r.size() * 0.5f;
    m = m * Affine::translate(c) * Affine::scale({f, f}) * Affine::translate(-c);
  }
  return m;
}

Affine Widget::toReference(bool visual) const {
  Affine m = localToParent(parentSize(), visual);
  // Each parent multiplies on the left, since its transform applies after the child's.
  for (const Widget* w = parent_; w; w = w->parent_) m = w->localToParent(w->parentSize(), visual) * m;
  return m;
}

Affine Widget::localToReference() const { return toReference(false); }
Affine Widget::visualToReference() const { return toReference(true); }

Vec2 Widget::centre() const { return localToReference().apply(computedSize() * 0.5f); }

bool Widget::contains(Vec2 reference) const {
  // Maps the point back into local space, where the rectangle is upright whatever the rotation.
  // Unlike UiRoot::hitTest, this ignores visibility, clipping and widgets on top.
  Vec2 local = localToReference().inverse().apply(reference);
  Vec2 s = computedSize();
  return Rect{0, 0, s.x, s.y}.contains(local);
}

bool Widget::visibleInHierarchy() const {
  for (const Widget* w = this; w; w = w->parent_)
    if (!w->visible()) return false;
  return true;
}

std::vector<Widget*> Widget::drawOrder() const {
  std::vector<Widget*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  // Sorts a copy from back to front; children_ stays in insertion order.
  std::stable_sort(out.begin(), out.end(), [](const Widget* a, const Widget* b) {
    return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->order_ < b->order_;
  });
  return out;
}

// Reorders among siblings of equal z-order; a higher z-order still wins.
void Widget::bringToFront() { order_ = takeTicket(); }

Tween& Widget::addTween(TweenProperty property) {
  // Held by unique_ptr, so the returned reference survives later growth of the vector.
  tweens_.push_back(std::make_unique<Tween>(*this, property));
  return *tweens_.back();
}

}  // namespace rf::ui
