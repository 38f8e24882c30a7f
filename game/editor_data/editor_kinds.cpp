/*
 * Holds the fixed table of placeable object kinds and looks kinds up by number. The number is used
 * directly as an index, so the two must stay in step.
 */
#include "game/editor_data/editor_kinds.h"

#include <array>

namespace rf {

namespace {

constexpr Color rgb(float r, float g, float b) { return Color{r / 255.f, g / 255.f, b / 255.f, 1}; }

// Row n must carry kind n. The array size is fixed at 12: a new kind needs a larger count, and a
// count larger than the rows would add default entries of kind 0. The last number in a row is the
// play scale, so ground stored at scale 2 is built at template scale 20, while a crate at 2 stays
// 2.
const std::array<EditorKind, 12> kKinds{{
    {0, "editor_kind_ground", KindShape::Box, {20, 2, 0}, rgb(140, 123, 107), ObjectMap::BOTH_SCALE_ROTATE, 1, 10, true,
     true, 10},
    {1, "editor_kind_ramp", KindShape::Ramp, {9, 4.5f, 0}, rgb(106, 153, 78), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 3},
    {2, "editor_kind_stairs", KindShape::Stairs, {9, 6, 0}, rgb(181, 131, 90), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 1},
    {3, "editor_kind_bouncer", KindShape::Box, {6, 1, 0}, rgb(255, 140, 66), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 1},
    {4, "editor_kind_wall", KindShape::Box, {1.5f, 10, 0}, rgb(108, 117, 125), ObjectMap::BOTH_SCALE_ROTATE, 1, 10,
     true, false, 1},
    {5, "editor_kind_bumper", KindShape::Circle, {3, 3, 0}, rgb(239, 71, 111), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 1},
    {6, "editor_kind_keg", KindShape::Box, {1.2f, 1.4f, 0}, rgb(156, 102, 68), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 2,
     false, true, 1},
    {7, "editor_kind_crate", KindShape::Box, {2, 2, 0}, rgb(221, 161, 94), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 1},
    {8, "editor_kind_platform", KindShape::Box, {6, 1.2f, 0}, rgb(94, 96, 206), ObjectMap::BOTH_SCALE_ROTATE, 0.5f, 3,
     false, true, 1},
    {9, "editor_kind_saw", KindShape::Circle, {2.5f, 2.5f, 0}, rgb(206, 212, 218), ObjectMap::ONLY_SCALE, 0.5f, 3,
     false, true, 1},
    {10, "editor_kind_spring", KindShape::Box, {3, 0.6f, 0}, rgb(255, 209, 102), ObjectMap::BOTH_SCALE_ROTATE, 0.5f,
     3, false, true, 1},
    {11, "editor_kind_spinner", KindShape::Box, {10, 0.8f, 0}, rgb(159, 134, 192), ObjectMap::ONLY_SCALE, 0.5f, 2,
     false, true, 1},
}};

}  // namespace

std::span<const EditorKind> editorKinds() { return kKinds; }

const EditorKind* findEditorKind(int32_t kind) {
  // Kind numbers come from map files, so negative and too large ones are refused before indexing.
  // The returned pointer refers to the static table and stays valid.
  if (kind < 0 || static_cast<size_t>(kind) >= kKinds.size()) return nullptr;
  return &kKinds[static_cast<size_t>(kind)];
}

}  // namespace rf
