#pragma once
// A file's bytes as they are on disk, read and written whole.

#include <filesystem>
#include <string>

namespace rf::testing {

/// Empty when the file cannot be read.
std::string fileBytes(const std::filesystem::path& p);
/// Replaces the file's content with `bytes`.
void putBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace rf::testing
