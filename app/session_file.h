#pragma once
// The window's session file: the level it was on when it closed, as {"level": N}.

#include <cstdint>
#include <optional>
#include <string_view>

namespace rf {

/// The level a session file names, as written (not cut to an int); nothing when the
/// text is not such a file.
std::optional<int64_t> readSessionLevel(std::string_view text);

}  // namespace rf
