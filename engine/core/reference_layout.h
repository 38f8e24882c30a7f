#pragma once
// The portrait layout every screen is designed against; a window scales it to fit.

namespace rf {

inline constexpr float kReferenceWidth = 720;
inline constexpr float kReferenceHeight = 1280;
/// Width over height of the reference, the view shape a camera starts with.
inline constexpr float kReferenceAspect = kReferenceWidth / kReferenceHeight;

}  // namespace rf
