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
/// The image's size in reference pixels, which is also the off-screen image's size.
inline constexpr int kMiniMapWidth = 556;
inline constexpr int kMiniMapHeight = 356;

struct MiniMapPanel {
  Ref<ui::Widget> bgMiniMap;
  Ref<ui::Image> minimap;
};

MiniMapPanel buildMiniMapPanel(ui::Widget& parent);

}  // namespace rf
