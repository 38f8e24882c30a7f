#pragma once
// A file's bytes as they are on disk, read and written whole.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rf::testing {

/// Empty when the file cannot be read.
std::string fileBytes(const std::filesystem::path& p);
/// Replaces the file's content with `bytes`.
void putBytes(const std::filesystem::path& p, const std::string& bytes);
/// Every file under `root` with its bytes, by path relative to `root`.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& root);
/// The lines of `text`, without their line ends.
std::vector<std::string> textLines(const std::string& text);

}  // namespace rf::testing
