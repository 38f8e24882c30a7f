#pragma once
// The mini map: an overview of the whole level, drawn by an overview camera into an
// off-screen image, in a framed panel under the top bar.

#include "engine/core/object.h"

namespace rf {
namespace ui {
class Image;
class Widget;
}  // namespace ui

/// The off-screen image the overview camera fills and the panel shows.
inline constexpr const char* kMiniMapTarget = "minimap";

struct MiniMapPanel {
  Ref<ui::Widget> bgMiniMap;
  Ref<ui::Image> minimap;
};

MiniMapPanel buildMiniMapPanel(ui::Widget& parent);

}  // namespace rf
