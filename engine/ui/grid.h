#pragma once
// Lays its shown children out in cells, in child order, skipping hidden ones. It lays out
// again when children are added, removed, shown or hidden (checked each update), and at
// once on reposition().

#include <vector>

#include "engine/ui/widget.h"

namespace rf::ui {

class Grid : public Widget {
 public:
  enum class Arrangement { Horizontal, Vertical };

  explicit Grid(std::string name = {});

  /// Horizontal fills rows left to right, Vertical fills columns top to bottom.
  Arrangement arrangement = Arrangement::Horizontal;
  /// Cells per row (or column); 0 puts every child on one line.
  int maxPerLine = 0;
  Vec2 cellSize{120, 120};
  /// Where the block of cells sits in the grid, and each short line in its row: (0,0)
  /// top-left, (0.5,0.5) centred.
  Vec2 alignment{0.5f, 0.5f};
  /// The grid takes the size of its cells (for lists inside scroll views); meant for
  /// grids whose two anchors coincide.
  bool fitContent = false;

  void reposition();
  /// Size of the block of cells of the shown children.
  Vec2 contentSize() const;

 protected:
  void update(const FrameTime&) override;
  void childrenChanged() override { dirty_ = true; }

 private:
  std::vector<const Widget*> shownChildren() const;
  bool dirty_ = true;
  std::vector<const Widget*> laidOut_;
};

}  // namespace rf::ui
