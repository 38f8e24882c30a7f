#pragma once
// Every sprite name the code asks for by itself. Each has a recipe the sprite factory
// draws at start-up, and a test checks that all of them, the content's and the item icons'
// resolve: a new name goes in this list first.

#include <array>
#include <string_view>

namespace rf::sprites {

inline constexpr std::string_view kWhite = "white";    ///< 8x8 white, for tinted fills
inline constexpr std::string_view kCircle = "circle";  ///< white disc, for tinted dots
inline constexpr std::string_view kBone = "bone";
inline constexpr std::string_view kLightning = "lightning";
inline constexpr std::string_view kCoin = "coin";
/// The coin as a mission reward shows it.
inline constexpr std::string_view kGold = "gold";
inline constexpr std::string_view kStar = "star";
inline constexpr std::string_view kStarEmpty = "star_empty";
inline constexpr std::string_view kPause = "pause";
inline constexpr std::string_view kPlay = "play";
inline constexpr std::string_view kArrow = "arrow";  ///< points right; turn it for the others
inline constexpr std::string_view kRestart = "restart";
inline constexpr std::string_view kClose = "close";
inline constexpr std::string_view kCheck = "check";
inline constexpr std::string_view kLock = "lock";
inline constexpr std::string_view kMap = "map";
inline constexpr std::string_view kVideo = "video";
inline constexpr std::string_view kBadgeNew = "badge_new";
inline constexpr std::string_view kPanel = "panel";
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kBarFrame = "bar_frame";
inline constexpr std::string_view kBarFill = "bar_fill";

inline constexpr std::array kNamed = {kWhite, kCircle,   kBone,  kLightning, kCoin,     kGold,   kStar, kStarEmpty,
                                      kPause, kPlay,     kArrow, kRestart,   kClose,    kCheck,  kLock, kMap,
                                      kVideo, kBadgeNew, kPanel, kButton,    kBarFrame, kBarFill};

/// Icons of catalogue items are named by kind and id ("doll3", "vehicle0", "kit2",
/// "prop5") and level thumbnails "level" and the level id.
inline constexpr std::array<std::string_view, 5> kItemPrefixes = {"doll", "vehicle", "kit", "prop", "level"};

/// Level drawings sorted below this are backdrop (sky, sun, far hills): a level thumbnail
/// is framed on the rest, the course itself.
inline constexpr int kBackdropOrder = -60;

}  // namespace rf::sprites
