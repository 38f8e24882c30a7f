#pragma once
// Pictures of the daily systems, drawn by their own recipes: avatars "avatar<i>", avatar
// frames "frame<i>", daily mission icons "daily<i>" and the lucky wheel's disc.

#include <string_view>

namespace rf::sprites {

inline constexpr int kAvatarPictures = 22;
inline constexpr int kFramePictures = 9;
inline constexpr int kDailyMissionIcons = 6;
inline constexpr std::string_view kLuckyWheel = "luckywheel";
/// Segments drawn on the wheel's disc; segment i is centred i / count of a turn
/// counter-clockwise from the top.
inline constexpr int kLuckyWheelSegments = 8;

}  // namespace rf::sprites
