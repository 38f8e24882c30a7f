#pragma once
// The game's one palette: the drawn sprites, the interface and the world's effects share
// the same dark ink outline and warm accents.

#include "engine/core/math.h"
#include "engine/ui/painter.h"

namespace rf::palette {

inline constexpr Color kInk = ui::hexColor(0x1A1C24FF);
inline constexpr Color kCream = ui::hexColor(0xFFF6E6FF);
inline constexpr Color kCreamDark = ui::hexColor(0xF1E2C6FF);
inline constexpr Color kOrange = ui::hexColor(0xF28C28FF);
inline constexpr Color kRed = ui::hexColor(0xE0533DFF);
inline constexpr Color kYellow = ui::hexColor(0xFFC933FF);
inline constexpr Color kGreen = ui::hexColor(0x5DBB63FF);
inline constexpr Color kGreenDark = ui::hexColor(0x3D8F45FF);
inline constexpr Color kBlue = ui::hexColor(0x4A90D9FF);
inline constexpr Color kPurple = ui::hexColor(0x9B6CD6FF);
inline constexpr Color kGrey = ui::hexColor(0xA7ADB7FF);
inline constexpr Color kWhite = ui::hexColor(0xFFFFFFFF);
inline constexpr Color kDim = ui::hexColor(0x10121899);
/// Coins and rewards.
inline constexpr Color kGold = ui::hexColor(0xF2B632FF);
inline constexpr Color kGoldLight = ui::hexColor(0xFFD55AFF);
inline constexpr Color kGoldDark = ui::hexColor(0x8A5A12FF);

}  // namespace rf::palette
