/*
 * Maps window pixels into the fixed reference area, finds the widget under a pointer and delivers
 * input to it. A press is offered from the hit widget up through its parents; whoever accepts it,
 * and the nearest parent that accepts drags, are stored per pointer id and receive that pointer's
 * later events. Keys and text go to the focused widget instead. Handlers may change the tree, so
 * stored widgets are weak references and destroyed widgets are removed by flush at the end of
 * input calls and updates.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/ui/tween.h"

namespace rf::ui {

ScreenFit ScreenFit::forWindow(int width, int height) {
  ScreenFit f;
  f.windowWidth = width;
  f.windowHeight = height;
  float w = static_cast<float>(std::max(width, 0)), h = static_cast<float>(std::max(height, 0));
  // A minimised window may report 0x0; keep the maps invertible.
  f.scale = std::max(std::min(w / UiRoot::kReferenceWidth, h / UiRoot::kReferenceHeight), 1e-4f);
  f.offset = {(w - UiRoot::kReferenceWidth * f.scale) * 0.5f, (h - UiRoot::kReferenceHeight * f.scale) * 0.5f};
  return f;
}

Rect ScreenFit::contentRect() const {
  return {offset.x, offset.y, UiRoot::kReferenceWidth * scale, UiRoot::kReferenceHeight * scale};
}

UiRoot::UiRoot() : root_("root") {
  // Widget::uiRoot climbs to the top widget and returns this pointer, which is how any widget in
  // the tree reaches its UiRoot.
  root_.ownerRoot_ = this;
  root_.setAnchors({0, 0}, {1, 1});
  root_.setPivot({0, 0});
  // Size adds to the anchor span, so zero here means exactly the reference size.
  root_.setSize({0, 0});
}

// The pointer map and focus are destroyed before root_, so widgets dying with it must find no
// UiRoot to call.
UiRoot::~UiRoot() { root_.ownerRoot_ = nullptr; }

std::optional<Vec2> UiRoot::visibleCentre(std::string_view name) {
  Widget* w = root_.findVisible(name);
  if (!w) return std::nullopt;
  return w->centre();
}

Widget* UiRoot::hitTest(Vec2 reference) {
  struct Walk {
    static Widget* hit(Widget& w, Vec2 ref, const Affine& parentToRef, Vec2 parentSize) {
      if (!w.visible()) return nullptr;
      // Leaves out press feedback, so a shrinking button keeps its full hit area.
      Affine m = parentToRef * w.localToParent(parentSize, false);
      Vec2 s = w.sizeIn(parentSize);
      bool inside = Rect{0, 0, s.x, s.y}.contains(m.inverse().apply(ref));
      // Children may stick out of a parent that does not clip, so they are tested even when the
      // point misses the parent.
      if (inside || !w.clipsChildren()) {
        std::vector<Widget*> order = w.drawOrder();
        // Runs the draw order backwards: what is drawn last lies on top and is hit first. Children
        // go before their parent for the same reason.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
          if (Widget* h = hit(**it, ref, m, s)) return h;
      }
      return inside && w.raycastTarget() ? &w : nullptr;
    }
  };
  return Walk::hit(root_, reference, Affine{}, {kReferenceWidth, kReferenceHeight});
}

PointerInfo UiRoot::infoFor(Widget& w, int pointerId, Vec2 reference) {
  PointerInfo info;
  info.pointerId = pointerId;
  info.secondary = pointerId == kRightMousePointer;
  info.reference = reference;
  info.local = w.localToReference().inverse().apply(reference);
  Widget* top = hitTest(reference);
  // Asks for the topmost widget rather than testing the rectangle, so a widget covered by another
  // does not count as inside, while a point on its own child does.
  info.inside = top && (top == &w || top->isDescendantOf(w));
  return info;
}

bool UiRoot::pointerDown(Vec2 windowPixels, int pointerId) {
  if (pointers_.count(pointerId)) pointerCancel(pointerId);  // a lost release
  Vec2 ref = fit_.toReference(windowPixels);
  Widget* hit = hitTest(ref);
  // Runs before the press handlers, so a widget that takes the focus on press keeps it.
  if (Widget* f = focus_.get(); f && (!hit || (hit != f && !hit->isDescendantOf(*f)))) setFocus(nullptr);
  if (!hit) return false;

  PointerState st;
  st.down = st.last = ref;
  Ref<Widget> hitRef(hit);
  const bool secondary = pointerId == kRightMousePointer;
  for (Widget* w = hit; w; w = w->parent()) {
    if (secondary && !w->acceptsSecondary()) continue;
    if (w->onPointerDown(infoFor(*w, pointerId, ref))) {
      st.press = w;
      break;
    }
    if (!hitRef) break;  // the handler destroyed what was pressed
  }
  // Drag is looked up separately from the press, so a pressed widget and a draggable parent can
  // both hold the pointer until movement decides.
  if (hitRef && !secondary) {
    for (Widget* w = hitRef.get(); w; w = w->parent()) {
      if (w->acceptsDrag()) {
        st.drag = w;
        w->onDragPrepare();
        break;
      }
    }
  }
  if (st.press || st.drag) pointers_[pointerId] = st;
  flush();
  // Any hit counts as taken, even if no widget accepted the press; in that case no state is stored
  // and later moves and releases return false.
  return true;
}

bool UiRoot::pointerMove(Vec2 windowPixels, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  Vec2 ref = fit_.toReference(windowPixels);
  PointerState& st = it->second;
  if (Widget* d = st.drag.get(); d && !st.dragging && (ref - st.down).length() > dragThreshold) {
    st.dragging = true;
    // Pressing at y 100 and moving to 115 passes the default threshold of 12, and the first delta
    // is the full 15.
    st.last = st.down;  // the content catches up with the finger from where it went down
    Ref<Widget> pressed = st.press;
    if (Widget* p = pressed.get(); p && p != d) {
      // When the drag belongs to another widget, the pressed one loses the pointer, so its release
      // brings no onPointerUp. A widget that is both keeps its press.
      st.press.reset();
      p->onPointerCancel();
    }
    if (Widget* d2 = st.drag.get()) d2->onDragBegin();
  }
  it = pointers_.find(pointerId);  // handlers may have cancelled the pointer
  if (it != pointers_.end()) {
    PointerState& s = it->second;
    Vec2 delta = ref - s.last;
    s.last = ref;
    // Copied because onDrag may cancel the pointer and erase the entry `s` refers to.
    Ref<Widget> press = s.press;
    if (Widget* d = s.drag.get(); d && s.dragging) d->onDrag(delta);
    if (Widget* p = press.get()) p->onPointerMove(infoFor(*p, pointerId, ref));
  }
  flush();
  return true;
}

bool UiRoot::pointerUp(Vec2 windowPixels, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  Vec2 ref = fit_.toReference(windowPixels);
  // State is copied and erased before any handler runs, so handlers see the pointer as no longer
  // held and a nested cancel finds nothing to repeat.
  PointerState st = it->second;
  pointers_.erase(it);
  if (Widget* d = st.drag.get(); d && st.dragging) d->onDragEnd();
  if (Widget* p = st.press.get()) p->onPointerUp(infoFor(*p, pointerId, ref));
  flush();
  return true;
}

void UiRoot::pointerCancel(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  PointerState st = it->second;
  pointers_.erase(it);
  if (Widget* d = st.drag.get(); d && st.dragging) d->onDragEnd();
  if (Widget* p = st.press.get()) p->onPointerCancel();
  flush();
}

void UiRoot::cancelAllPointers() {
  while (!pointers_.empty()) pointerCancel(pointers_.begin()->first);
}

bool UiRoot::pointer(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down: return pointerDown(e.position, e.pointerId);
    case PointerPhase::Move: return pointerMove(e.position, e.pointerId);
    case PointerPhase::Up: return pointerUp(e.position, e.pointerId);
    case PointerPhase::Cancel: {
      // Read first, since the cancel erases the entry.
      bool held = pointerHeld(e.pointerId);
      pointerCancel(e.pointerId);
      return held;
    }
  }
  return false;
}

bool UiRoot::wheel(Vec2 windowPixels, float steps) {
  Widget* hit = hitTest(fit_.toReference(windowPixels));
  bool taken = false;
  for (Widget* w = hit; w; w = w->parent()) {
    if (w->onWheel(steps)) {
      taken = true;
      break;
    }
  }
  flush();
  // Over a widget the wheel counts as taken even if none used it, so it does not reach the game
  // behind.
  return taken || hit != nullptr;
}

bool UiRoot::key(const KeyEvent& e) {
  Widget* f = focus_.get();
  // A hidden widget keeps its focus but gets no keys until it is shown again.
  bool taken = f && f->visibleInHierarchy() && f->onKey(e);
  flush();
  return taken;
}

bool UiRoot::text(std::string_view utf8) {
  Widget* f = focus_.get();
  bool taken = f && f->visibleInHierarchy() && f->onText(utf8);
  flush();
  return taken;
}

void UiRoot::setFocus(Widget* w) {
  assert((!w || w->focusable()) && "focus goes to focusable widgets only");
  if (w == focus_.get()) return;
  Ref<Widget> old = focus_;
  focus_ = w;
  if (Widget* o = old.get()) o->onFocusChanged(false);
  // Checked again because the old widget's handler may have moved the focus elsewhere.
  if (w && focus_.get() == w) w->onFocusChanged(true);
}

bool UiRoot::wantsTextInput() const {
  Widget* f = focus_.get();
  return f && f->visibleInHierarchy();
}

// Drops every hold on a widget and its subtree without calling their handlers. It climbs parent
// links, so it must run while the subtree is still attached.
void UiRoot::forget(Widget& w) {
  auto under = [&](const Ref<Widget>& r) {
    Widget* p = r.get();
    return p && (p == &w || p->isDescendantOf(w));
  };
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (under(it->second.press)) it->second.press.reset();
    if (under(it->second.drag)) {
      it->second.drag.reset();
      it->second.dragging = false;
    }
    it = (it->second.press || it->second.drag) ? std::next(it) : pointers_.erase(it);
  }
  if (under(focus_)) focus_.reset();
}

void UiRoot::update(float scaledSeconds, float realSeconds) {
  // The list is taken up front because tweens and updates may add or remove widgets. Widgets added
  // meanwhile wait for the next update, and those hidden meanwhile are skipped below.
  std::vector<Ref<Widget>> shown;
  struct Collect {
    static void run(Widget& w, std::vector<Ref<Widget>>& out) {
      if (!w.visible()) return;
      out.emplace_back(&w);
      for (auto& c : w.children()) run(*c, out);
    }
  };
  Collect::run(root_, shown);
  FrameTime t{scaledSeconds, realSeconds};
  for (auto& ref : shown) {
    Widget* w = ref.get();
    if (!w || !w->visibleInHierarchy()) continue;
    // Indexed, with the size read each time, because a finish handler may add tweens and
    // reallocate the vector.
    for (size_t i = 0; i < w->tweens().size(); ++i) {
      w->tweens()[i]->update(scaledSeconds, realSeconds);
      if (!ref) break;  // a finish handler destroyed the widget
    }
    if (Widget* still = ref.get()) still->update(t);
  }
  flush();
}

}  // namespace rf::ui
