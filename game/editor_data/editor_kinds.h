#pragma once
// The kinds of object a custom map is made of: what the editor places and how it is
// handled there, and the factor the play builder applies to a stored scale. Kind numbers
// are stored in map files and name the play templates ("Item/Item" + kind), so a kind
// keeps its number for ever.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "game/editor_data/map_records.h"

namespace rf {

enum class KindShape { Box, Ramp, Stairs, Circle };

struct EditorKind {
  int32_t kind = 0;
  /// Language-pack key of the palette caption.
  std::string_view captionKey;
  KindShape shape = KindShape::Box;
  /// Outline at scale 1, in world units.
  Vec3 size{1, 1, 0};
  Color color;
  ObjectMap objectMap = ObjectMap::BOTH_SCALE_ROTATE;
  float minScale = 0.5f, maxScale = 3;
  /// A ground stretches along one axis only (x when isScaleX), with a floor just above 1.
  bool isGround = false;
  bool isScaleX = true;
  /// A stored scale times this is the play template's scale.
  float playScale = 1;
  /// Grabbed by its centre: it jumps under the pointer instead of keeping where it was
  /// pressed. Set on the kinds a fingertip covers at the editor's starting zoom (both sides
  /// at most 2 units, about 64 reference units there), which the finger hides anyway.
  bool isSnapping = false;
};

inline constexpr int32_t kKindSaw = 9;
inline constexpr int32_t kKindSpinner = 11;

/// Every kind, in kind order (the index is the kind number).
std::span<const EditorKind> editorKinds();
/// The kind of that number; nothing for a number no kind has.
const EditorKind* findEditorKind(int32_t kind);
/// Kinds whose spin direction the player can turn round.
inline bool kindSpins(int32_t kind) { return kind == kKindSaw || kind == kKindSpinner; }

/// Positions and scales a stored record may hold; farther ones are pulled in.
inline constexpr float kMapCoordinateLimit = 5000;
inline constexpr float kMapScaleLimit = 100;

}  // namespace rf
