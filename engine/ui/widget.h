#pragma once
// The base of the retained widget tree. Widgets are laid out in reference units against
// their parent's rectangle (the root is the 720x1280 portrait reference) and own their
// children and their tweens.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"
#include "engine/ui/input.h"

namespace rf::ui {

class Painter;
class Tween;
class UiRoot;
enum class TweenProperty;

struct FrameTime {
  float scaled = 0;  ///< seconds of game time (stops when the game's time scale is 0)
  float real = 0;
};

/// A pointer as a widget sees it: in reference units, in its own coordinates, and
/// whether it is over the widget.
struct PointerInfo {
  int pointerId = 0;
  Vec2 reference;
  Vec2 local;
  bool inside = false;
  /// The right mouse button (kRightMousePointer).
  bool secondary = false;
};

class Widget : public Object {
 public:
  explicit Widget(std::string name = {});
  ~Widget() override;

  // Tree.
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Widget* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Widget>>& children() const { return children_; }
  template <class T, class... A>
  T& add(A&&... args) {
    return static_cast<T&>(addChild(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Widget& addChild(std::unique_ptr<Widget> child);
  /// Takes this widget out of its parent and hands it to the caller. Never from inside
  /// this widget's own callbacks: use destroy() there.
  std::unique_ptr<Widget> detach();
  /// Hides the widget now; it is removed at the end of its UiRoot's next update or input
  /// call (or with its parent).
  void destroy();
  bool destroyRequested() const { return destroyRequested_; }
  /// Destroys every child (deferred like destroy()).
  void destroyChildren();
  /// This widget or the first descendant with that name, depth first in child order.
  Widget* find(std::string_view name);
  /// Like find, among the widgets shown on screen only.
  Widget* findVisible(std::string_view name);
  template <class T>
  T* findAs(std::string_view name) {
    return dynamic_cast<T*>(find(name));
  }
  /// The interface root this widget hangs under, or nullptr.
  UiRoot* uiRoot() const;
  bool isDescendantOf(const Widget& ancestor) const;

  // Layout. Anchors are fractions of the parent's rectangle (0,0 its top-left corner, 1,1
  // its bottom-right), the pivot a fraction of this widget's own; `position` is the offset
  // of the pivot from the anchor point, `size` the size beyond the anchors' span (so the
  // whole size when both anchors coincide).
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchor(Vec2 a) { anchorMin_ = anchorMax_ = a; }
  void setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 p) { pivot_ = p; }
  Vec2 position() const { return position_; }
  void setPosition(Vec2 p) { position_ = p; }
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  /// Anchor and pivot at the same fraction: place(centre, {0, 0}, {200, 80}) centres it.
  void place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);
  /// Fills the parent, inset by the margins.
  void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
  /// Scale and rotation (degrees, counter-clockwise) about the pivot; children follow.
  Vec2 scale() const { return scale_; }
  void setScale(Vec2 s) { scale_ = s; }
  void setScale(float s) { scale_ = {s, s}; }
  float rotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }

  Vec2 computedSize() const;
  /// The laid-out rectangle in the parent's coordinates, before scale and rotation.
  Rect rect() const;
  /// Maps this widget's own coordinates (origin at its top-left corner) to reference units.
  Affine localToReference() const;
  /// localToReference with the press feedback, which changes only the look.
  Affine visualToReference() const;
  /// Centre in reference units.
  Vec2 centre() const;
  /// Whether the reference point lies on this widget, visible or not.
  bool contains(Vec2 reference) const;

  // Look.
  bool visible() const { return visible_ && !destroyRequested_; }
  void setVisible(bool v) { visible_ = v; }
  /// Visible, and so is every ancestor.
  bool visibleInHierarchy() const;
  /// Multiplies down the tree.
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = clamp01(a); }
  /// This widget's own colour (fill, tint or text); children keep theirs.
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  int zOrder() const { return zOrder_; }
  void setZOrder(int z) { zOrder_ = z; }
  /// Children in drawing order: by z-order, then in the order they were added.
  std::vector<Widget*> drawOrder() const;
  /// Moves this widget after its siblings.
  void bringToFront();

  // Input.
  /// A press on a hit-test target stops at it (or the nearest ancestor that acts on it).
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool r) { raycastTarget_ = r; }
  /// A widget that is not interactable still blocks presses but does not act on them.
  bool interactable() const { return interactable_; }
  void setInteractable(bool i) { interactable_ = i; }

  // Tweens, run by the UiRoot while the widget is shown.
  Tween& addTween(TweenProperty property);
  const std::vector<std::unique_ptr<Tween>>& tweens() const { return tweens_; }

 protected:
  friend class UiRoot;
  friend void paintTree(const Widget&, Painter&);

  virtual void update(const FrameTime&) {}
  /// Draws this widget (not its children) in its own coordinates.
  virtual void paint(Painter&, float /*alpha*/) const {}
  virtual bool clipsChildren() const { return false; }
  /// Answer true to take the press: this widget then gets the moves and the release.
  virtual bool onPointerDown(const PointerInfo&) { return false; }
  virtual void onPointerMove(const PointerInfo&) {}
  virtual void onPointerUp(const PointerInfo&) {}
  /// A drag took the press over, or the pointer was lost.
  virtual void onPointerCancel() {}
  /// Drags that start on this widget or its descendants move it (scroll views).
  virtual bool acceptsDrag() const { return false; }
  /// Presses of the right mouse button reach only widgets that take them.
  virtual bool acceptsSecondary() const { return false; }
  /// A pointer went down over it: a drag may follow.
  virtual void onDragPrepare() {}
  virtual void onDragBegin() {}
  virtual void onDrag(Vec2 /*deltaReference*/) {}
  virtual void onDragEnd() {}
  virtual bool onWheel(float /*steps*/) { return false; }
  virtual bool focusable() const { return false; }
  virtual void onFocusChanged(bool /*focused*/) {}
  virtual bool onKey(const KeyEvent&) { return false; }
  virtual bool onText(std::string_view /*utf8*/) { return false; }
  /// Look-only scale about the middle.
  virtual float feedbackScale() const { return 1; }
  virtual void childrenChanged() {}

 private:
  Vec2 parentSize() const;
  Vec2 sizeIn(Vec2 parentSize) const;
  Rect rectIn(Vec2 parentSize) const;
  Affine localToParent(Vec2 parentSize, bool visual) const;
  Affine toReference(bool visual) const;
  void flushDestroys();

  std::string name_;
  Widget* parent_ = nullptr;
  UiRoot* ownerRoot_ = nullptr;  // set on the root widget only
  std::vector<std::unique_ptr<Widget>> children_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 position_, size_{100, 100}, scale_{1, 1};
  float rotation_ = 0;
  bool visible_ = true;
  float alpha_ = 1;
  Color color_{1, 1, 1, 1};
  int zOrder_ = 0;
  uint64_t order_ = 0;  // sibling order among equal z-orders
  bool raycastTarget_ = false;
  bool interactable_ = true;
  bool destroyRequested_ = false;
  bool hasDestroyedDescendant_ = false;
};

}  // namespace rf::ui
