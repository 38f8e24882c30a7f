#pragma once
// Stepping a fixture frame by frame until something holds, for fixtures whose frame does
// more than the engine's own (the interface, the scene flow).
//
//   bool runUntil(const std::function<bool()>& pred, double s) {
//     return runFramesUntil(pred, s, game.loop().frameSeconds(), [this] { frame(); });
//   }

#include <functional>

namespace rf::testing {

/// Calls `frame` until `pred` holds, at most once per `frameSeconds` in `seconds` and once
/// more; answers `pred` after the last frame.
inline bool runFramesUntil(const std::function<bool()>& pred, double seconds, double frameSeconds,
                           const std::function<void()>& frame) {
  const int n = static_cast<int>(seconds / frameSeconds) + 1;
  for (int i = 0; i < n; ++i) {
    if (pred()) return true;
    frame();
  }
  return pred();
}

}  // namespace rf::testing
