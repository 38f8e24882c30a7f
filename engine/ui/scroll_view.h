#pragma once
// A clipped viewport onto a content widget that the pointer drags; on release the content
// coasts and slows down, and it never leaves its bounds.

#include "engine/ui/widget.h"

namespace rf::ui {

class ScrollView : public Widget {
 public:
  explicit ScrollView(std::string name = {});

  /// Put the list under this. Its top-left corner sits at the viewport's, moved by the offset.
  Widget& content() { return *content_; }

  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  /// Fraction of the coasting speed left after one second.
  float decelerationRate = 0.135f;
  /// Reference units per wheel step.
  float wheelStep = 80;
  /// How far a drag may pull the content past its ends (reference units, at half the finger's
  /// pace); let go, it springs back. 0 stops the content hard at its ends.
  float overscroll = 0;
  /// About how long the spring back takes to settle.
  float springSeconds = 0.1f;
  /// Content size follows the extent of its shown children (at least the viewport).
  bool fitContentToChildren = true;

  /// The content's position: 0 at the start, negative as it scrolls on.
  Vec2 contentOffset() const;
  /// Clamped to the bounds.
  void setContentOffset(Vec2 offset);
  /// The most negative offset on each axis.
  Vec2 minOffset() const;
  Vec2 contentSize() const;
  /// Reference units per second of the coasting (or of the finger while dragged).
  Vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void stopMovement() { velocity_ = {}; }

 protected:
  bool clipsChildren() const override { return true; }
  bool acceptsDrag() const override { return vertical || horizontal; }
  void onDragPrepare() override { velocity_ = {}; }
  void onDragBegin() override;
  void onDrag(Vec2 deltaReference) override;
  void onDragEnd() override;
  bool onWheel(float steps) override;
  void update(const FrameTime& t) override;

 private:
  Vec2 clamped(Vec2 offset) const;

  Widget* content_;
  Vec2 velocity_;
  Vec2 lastPosition_;
  Vec2 springVelocity_;
  bool dragging_ = false;
};

}  // namespace rf::ui
