#pragma once
// Writes a clip as a 16-bit mono WAV file, to listen to a recipe or measure it with outside tools.

#include <filesystem>

namespace rf {

struct SynthClip;

/// False (and one log line) when the file cannot be written.
[[nodiscard]] bool writeWav(const std::filesystem::path& path, const SynthClip& clip);

}  // namespace rf
