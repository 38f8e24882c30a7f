#pragma once
// The game in a window: the gameplay scene on the last-used level, doll and vehicle, the
// world drawn under the in-game interface, touch and mouse with the same meaning, sound
// through OpenAL, app pause on focus loss, and the developer keys. With a script it runs
// the same window frame by frame from the script's input.
//
// Keys: Escape pauses and resumes, Space holds the power bar, L / V / B / K cycle the
// level, the vehicle, the doll and the kit, H brings a hidden interface back; S, D, E, R
// and C are the controller's own developer keys.

namespace rf {

struct Options;

/// Answers the process exit status: 0 after a normal close or a finished script, 1 when a
/// script failed, 2 for a script that cannot be read or does not parse, kNoDisplayStatus
/// when no window could be opened.
int runWindowGame(const Options& options);

/// The status runWindowGame answers when there is no display to open a window on.
inline constexpr int kNoDisplayStatus = 3;

}  // namespace rf
